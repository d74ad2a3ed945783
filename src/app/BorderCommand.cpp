#include "app/BorderCommand.h"

#include "app/CommandHost.h"
#include "app/ExceptClass.h"
#include "app/ProgramContext.h"
#include "picture/document/TitleDocument.h"

tBorderCommand::tBorderCommand(tCommandHost& host, tTitleDocument& document, tProgramContext& context,
                               QObject* parent)
    : QObject(parent), host_(host), document_(document), context_(context) {
}

void tBorderCommand::btnEdgeClick() {
    if (host_.RefuseWhenBusy())
        return;
    // The program's one colour dialog, shared with the background command.
    const std::optional<tBorderChoice> chosen =
        dialog_ ? dialog_()
                : uBorder::ShowBorderDialog(context_.settings, host_.colorChooser(), context_.messages,
                                            context_.logger, context_.startDate, host_.dialogParent());
    if (!chosen)
        return;
    // Stored first: a refused write leaves the preview and the next saved file as they were.
    context_.settings.Title.BorderSize = chosen->size;
    context_.settings.Title.BorderColor = chosen->color;
    context_.settingsFile.SaveBorderSettings(context_.settings);
    tWorkModeScope forming(host_, tWorkMode::Forming);
    document_.setBorder(chosen->size, chosen->color);
}
