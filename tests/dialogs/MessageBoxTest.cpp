/*
 * Checks the message box window and the TavoMessages functions that show it. Most tests build a
 * TfrmTavoMsg from a text and a kind without running it, then read its size, buttons, fonts or a
 * grabbed picture. The functions that block until an answer are driven by answerWith(), which arms
 * a timer before the call. Program name and language are process-wide, so a test sets what it
 * depends on before it builds the box.
 */
#include "common/TavoType.h"
#include "controls/TavoCaptionBar.h"
#include "controls/TavoHoverControls.h"
#include "dialogs/TfrmTavoMsg.h"
#include "settings/LangText.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include "support/SystemText.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

// The buttons sit in the bottom-right corner of the window's panel.
void expectButtonsBottomRight(const TfrmTavoMsg& box) {
    const QWidget* panel = box.pnlButton();
    const QWidget* general = panel->parentWidget();
    // The panel's geometry is in its parent's coordinates, so it is compared with the parent's
    // rect(), which starts at (0, 0), and not with the parent's own geometry.
    EXPECT_EQ(panel->geometry().bottomRight(), general->rect().bottomRight());
}

TEST(MessageBox, ShortTextGivesTheSmallestWindowWithOnlyClose) {
    TfrmTavoMsg box(QStringLiteral("Done."), tMsgKind(0), false);
    EXPECT_EQ(box.size(), QSize(TfrmTavoMsg::kMinWidth, TfrmTavoMsg::kMinHeight));
    // The box is not shown, so isVisible() would be false for every button; isHidden() tells the
    // one that was hidden on purpose.
    EXPECT_TRUE(box.btnOk()->isHidden());
    EXPECT_EQ(box.btnClose()->text(), QStringLiteral("Close"));
    expectButtonsBottomRight(box);
}

TEST(MessageBox, TheCaptionIsTheProgramsNameAsItStands) {
    TavoType::ProgramName = QStringLiteral("Ornalis");
    TfrmTavoMsg box(QStringLiteral("Done."), tMsgKind(0), false);
    EXPECT_EQ(box.captionBar()->caption(), QStringLiteral("Ornalis")); // no blank before it
}

// The single fixed border: light at the top and left edge, dark at the bottom and right, none
// of it the window's own grey, so a box over the main window does not melt into it.
TEST(MessageBox, TheBoxDrawsItsBorder) {
    TfrmTavoMsg box(QStringLiteral("Done."), tMsgKind(0), false);
    // grab() paints the box without showing it. Two pixels deep are sampled on the left, right and
    // bottom, in the middle of each edge, away from the corners.
    const QImage shot = box.grab().toImage();
    const QRgb face = box.palette().color(QPalette::Window).rgb();
    const int w = shot.width(), h = shot.height();
    for (const QPoint at : {QPoint(0, h / 2), QPoint(1, h / 2), QPoint(w - 1, h / 2), QPoint(w - 2, h / 2),
                            QPoint(w / 2, h - 1), QPoint(w / 2, h - 2)})
        EXPECT_NE(shot.pixel(at), face) << at.x() << "," << at.y();
    EXPECT_GT(qGray(shot.pixel(1, h / 2)), qGray(shot.pixel(w - 1, h / 2))); // light left, dark right
}

TEST(MessageBox, LongAndMultiLineTextsGrowTheWindow) {
    TfrmTavoMsg wide(QString(120, QLatin1Char('W')), tMsgKind(1), false);
    EXPECT_GT(wide.width(), TfrmTavoMsg::kMinWidth);
    // The width follows the label: its left offset, its own width and 16 more on the right.
    EXPECT_EQ(wide.width(), wide.lblTitle()->width() + wide.lblTitle()->x() + 16);
    expectButtonsBottomRight(wide);

    TfrmTavoMsg one(QStringLiteral("line"), tMsgKind(0), false);
    // The text mixes "\r" and "\r\n", and both have to break the line. Five breaks make six lines,
    // so the label must be higher than five single ones; a break that got lost would leave five
    // and fail.
    TfrmTavoMsg many(QStringLiteral("line\rline\rline\r\nline\rline\rline"), tMsgKind(0), false);
    EXPECT_GT(many.lblTitle()->height(), 5 * one.lblTitle()->height());
    EXPECT_GT(many.height(), TfrmTavoMsg::kMinHeight);
    EXPECT_EQ(many.height(), many.lblTitle()->height() + many.lblTitle()->y() + 20 + 8 + 40);
    expectButtonsBottomRight(many);
}

TEST(MessageBox, KindsChooseButtonsAndFonts) {
    // The language is chosen before each box is built. The checks are EXPECT and not ASSERT, so a
    // failed one still lets the test reach its last line, which puts the language back for the
    // tests that follow.
    TavoLanguage::setLanguageIndex(0);
    TfrmTavoMsg question(QStringLiteral("Exit?"), tMsgKind(4), false);
    EXPECT_FALSE(question.btnOk()->isHidden());
    EXPECT_EQ(question.btnOk()->text(), QStringLiteral("Yes"));
    EXPECT_EQ(question.btnClose()->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(question.lblTitle()->font().pointSize(), 14);
    EXPECT_TRUE(question.lblTitle()->font().bold());
    EXPECT_EQ(question.lblTitle()->palette().color(QPalette::WindowText), QColor(0x80, 0, 0x80));

    TfrmTavoMsg abort(QStringLiteral("Abort ignored"), tMsgKind(5), false);
    EXPECT_TRUE(abort.btnOk()->isHidden());
    EXPECT_EQ(abort.lblTitle()->font().pointSize(), 24);
    EXPECT_EQ(abort.lblTitle()->palette().color(QPalette::WindowText), QColor(255, 0, 0));

    TfrmTavoMsg yesNo(QStringLiteral("?"), tMsgKind(3), false);
    EXPECT_EQ(yesNo.btnClose()->text(), QStringLiteral("No"));

    TavoLanguage::setLanguageIndex(1);
    TfrmTavoMsg russian(QStringLiteral("?"), tMsgKind(2), false);
    EXPECT_EQ(russian.btnOk()->text(), QStringLiteral("Да"));
    EXPECT_EQ(russian.btnClose()->text(), QStringLiteral("Отменить"));
    TavoLanguage::setLanguageIndex(0);
}

// Answers the next message box by pressing one of its buttons, or Esc.
void answerWith(const char* button) {
    // Has to be called before the function that shows the box, because that one does not return
    // until the box is answered; the timer then fires inside its event loop. Any word but "Yes"
    // and "Esc" presses btnClose(), so "Cancel" and "Close" do the same.
    QTimer::singleShot(50, [button] {
        auto* box = qobject_cast<TfrmTavoMsg*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        if (QByteArray(button) == "Esc")
            QTest::keyClick(box, Qt::Key_Escape);
        else
            QTest::mouseClick(QByteArray(button) == "Yes" ? box->btnOk() : box->btnClose(), Qt::LeftButton);
    });
}

TEST(MessageBox, ConfirmExitIsTrueOnlyForYes) {
    // Each answer is armed for just one box, so every call needs its own.
    answerWith("Yes");
    EXPECT_TRUE(TavoMessages::ConfirmExit());
    answerWith("Cancel");
    EXPECT_FALSE(TavoMessages::ConfirmExit());
    answerWith("Esc");
    EXPECT_FALSE(TavoMessages::ConfirmExit());
    answerWith("Close");
    TavoMessages::ShowAbortIgnored(); // returns once closed
}

TEST(MessageBox, SystemErrorTextLosesItsTrailingFullStopsAndBlanks) {
    // The expected text is made from the system's own message, so the test does not depend on its
    // wording or language. The loop also takes off mixed endings such as ". .".
    QString expected = SystemText(ENOENT);
    while (expected.endsWith(QLatin1Char('.')) || expected.endsWith(QLatin1Char(' ')))
        expected.chop(1);
    EXPECT_EQ(TavoMessages::SystemErrorText(ENOENT), expected);
    // Keeps the comparison above from passing with two empty texts.
    EXPECT_FALSE(expected.isEmpty());
    EXPECT_FALSE(TavoMessages::SystemErrorText(EACCES).endsWith(QLatin1Char('.')));
    EXPECT_LE(TavoMessages::SystemErrorText(EPERM).size(), 255);
}

} // namespace

TEST(MessageBox, TheCaptionBarsCloseBoxAnswersNegativeAndOnlyOnARelease) {
    TfrmTavoMsg box(QStringLiteral("Go on?"), tMsgKind::QuestionYesNo, false);
    box.show();
    TavoCaptionBar* caption = box.captionBar();
    ASSERT_NE(caption, nullptr);
    // A button the caption does not have gives an empty rectangle, so this one must be checked
    // before its centre is used as the place to click.
    const QRect closeBox = caption->buttonRect(TavoUnit::scClose);
    ASSERT_FALSE(closeBox.isEmpty());
    EXPECT_TRUE(caption->buttonRect(TavoUnit::scMaximize).isEmpty()); // dialogs have Close only
    EXPECT_TRUE(caption->buttonRect(TavoUnit::scMinimize).isEmpty());

    // Pressed on the box and released elsewhere: nothing, as a frame's button does.
    QTest::mousePress(caption, Qt::LeftButton, {}, closeBox.center());
    // The release is at the same height but near the left edge, at x = 4, and so outside the close
    // box.
    QTest::mouseRelease(caption, Qt::LeftButton, {}, QPoint(4, closeBox.center().y()));
    EXPECT_TRUE(box.isVisible());

    QTest::mouseClick(caption, Qt::LeftButton, {}, closeBox.center());
    EXPECT_FALSE(box.isVisible());
    // Closing through the caption counts as No, like btnClose().
    EXPECT_FALSE(box.result());
}
