/*
 * Shows the program's messages in modal Qt boxes over the active window and returns once the user
 * has closed them. Both methods pass their text through DisplayLines first; only ShowMsgBox
 * reports an answer.
 */
#include "common/SystemMessageService.h"

#include "app/TavoType.h"
#include "common/ErrorBox.h"
#include "settings/LangText.h"
#include "settings/TavoLanguage.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

QString DisplayLines(const QString& text) {
    QString lines = text;
    // The pair goes first: replacing "\r" alone before it would turn one "\r\n" into two line
    // breaks.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return lines;
}

bool SystemMessageService::ShowMsgBox(const QString& text, int kind) {
    // Kinds 2, 3, 4 and 6 ask a question; the others only tell.
    const bool question = kind == 2 || kind == 3 || kind == 4 || kind == 6;
    QMessageBox box(question ? QMessageBox::Question : QMessageBox::Information,
                    QLatin1Char(' ') + TavoType::ProgramName, DisplayLines(text), QMessageBox::NoButton,
                    QApplication::activeWindow());
    // A box that only tells has no Yes button, and the null pointer makes the result false below.
    QPushButton* yes = question ? box.addButton(Lang(TavoLanguage::txtYes), QMessageBox::YesRole) : nullptr;
    const tLangText& negative = (kind == 3 || kind == 6)   ? TavoLanguage::txtNo
                                : (kind == 2 || kind == 4) ? TavoLanguage::txtCancel
                                                           : TavoLanguage::txtClose;
    // Esc and the window's close button count as this button, so leaving a question that way is
    // never a Yes.
    box.setEscapeButton(box.addButton(Lang(negative), QMessageBox::RejectRole));
    box.exec();
    return yes && box.clickedButton() == yes;
}

void SystemMessageService::ShowSystemBox(Icon icon, const QString& caption, const QString& text) {
    // An icon that is neither Error nor Warning is shown as Information.
    const QMessageBox::Icon shown = icon == Icon::Error     ? QMessageBox::Critical
                                    : icon == Icon::Warning ? QMessageBox::Warning
                                                            : QMessageBox::Information;
    QMessageBox box(shown, caption, DisplayLines(text), QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}
