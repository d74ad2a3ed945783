#include "app/BorderCommand.h"

#include "app/MainMenus.h"
#include "app/TitleCommands.h"
#include "app/tExceptClass.h"
#include "app/uOrnalis.h"
#include "common/ErrorLogService.h"
#include "picture/TitleDocument.h"
#include "title/ui/TfrmBorder.h"

tBorderCommand::tBorderCommand(TfrmOrnalis& window) : QObject(&window), window_(window) {
    connect(&window_.menus(), &tMainMenus::borderClicked, this,
            [this] { RunGuarded(window_.errorLog(), [this] { btnEdgeClick(); }); });
}

void tBorderCommand::btnEdgeClick() {
    if (window_.RefuseWhenBusy())
        return;
    tProgramContext& context = window_.context();
    // The program's one colour dialog, shared with the background command.
    tColorChooser& colors = window_.titleCommands().colors();
    const std::optional<tBorderChoice> chosen = uBorder::ShowBorderDialog(
        context.settings, colors, context.messages, context.logger, context.startDate, &window_);
    if (!chosen)
        return;
    // Stored first: a refused write leaves the preview and the next saved file as they were.
    context.settings.Title.BorderSize = chosen->size;
    context.settings.Title.BorderColor = chosen->color;
    context.settingsFile.SaveBorderSettings(context.settings);
    window_.document().setBorder(chosen->size, chosen->color);
    window_.UpdatePreview();
}
