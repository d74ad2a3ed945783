#include "dialogs/SystemMessageService.h"

#include "common/ErrorBox.h"
#include "common/OneLine.h"
#include "common/TavoType.h"
#include "dialogs/TfrmRWarn.h"
#include "dialogs/TfrmTavoMsg.h"
#include "settings/LangText.h"
#include "settings/TavoLanguage.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

bool SystemMessageService::ShowMsgBox(const QString& text, tMsgKind kind) {
    return TavoMessages::ShowMsgBox(text, kind);
}

bool SystemMessageService::ShowSysErrorBox(int code, tMsgKind kind) {
    return TavoMessages::ShowSysErrorBox(code, kind);
}

bool SystemMessageService::ShowWarning(int kind) {
    constexpr int kCaptionSize = 14;
    if (!settings_ || !file_)
        return true; // nothing read yet, so nothing that could be lost
    return TavoWarnings::ShowWarningDialog(kind, true, kCaptionSize, *settings_, *file_);
}

void SystemMessageService::ShowSystemBox(Icon icon, const QString& caption, const QString& text) {
    const QMessageBox::Icon shown = icon == Icon::Error     ? QMessageBox::Critical
                                    : icon == Icon::Warning ? QMessageBox::Warning
                                                            : QMessageBox::Information;
    QMessageBox box(shown, caption, TavoUnit::DisplayLines(text), QMessageBox::Ok,
                    QApplication::activeWindow());
    // An error can come while the splash, which stays on top, is still up: the box goes over it,
    // its button reachable.
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
}
