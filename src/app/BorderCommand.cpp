#include "app/BorderCommand.h"

#include "app/MainMenus.h"
#include "app/tExceptClass.h"
#include "app/uOrnalis.h"
#include "common/ErrorLogService.h"
#include "title/TfrmBorder.h"

tBorderCommand::tBorderCommand(TfrmOrnalis& window, tColorChooser& colors)
    : QObject(&window), window_(window), colors_(colors) {
    connect(&window_.menus(), &tMainMenus::borderClicked, this,
            [this] { RunGuarded(window_.errorLog(), [this] { btnEdgeClick(); }); });
}

void tBorderCommand::btnEdgeClick() {
    if (window_.RefuseWhenBusy())
        return;
    tProgramContext& context = window_.context();
    if (uBorder::ShowBorderDialog(context.settings, context.settingsFile, colors_, context.messages,
                                  context.logger, context.startDate, &window_))
        window_.UpdatePreview();
}
