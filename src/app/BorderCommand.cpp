#include "app/BorderCommand.h"

#include "app/MainMenus.h"
#include "app/TitleCommands.h"
#include "app/tExceptClass.h"
#include "app/uOrnalis.h"
#include "common/ErrorLogService.h"
#include "title/TfrmBorder.h"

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
    if (uBorder::ShowBorderDialog(context.settings, context.settingsFile, colors, context.messages,
                                  context.logger, context.startDate, &window_))
        window_.UpdatePreview();
}
