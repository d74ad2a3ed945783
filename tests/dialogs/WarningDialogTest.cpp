/*
 * Checks the modal warning dialog: its texts and width, the switch that decides whether the
 * warning is shown again, and which answers count as a yes. The fixture gives each test its own
 * temporary folder, settings and ini file, and the dialog changes both the settings and the file,
 * so tests compare the field in memory with the bytes on disk. The language index outlives a
 * dialog, so the fixture puts it back to 0 before and after each test. Where the dialog runs
 * modally, a timer started beforehand gives the answer.
 */
#include "controls/TavoCaptionBar.h"
#include "controls/TavoHoverControls.h"
#include "dialogs/TfrmRWarn.h"
#include "settings/LangText.h"
#include "title/TextMeasure.h"

#include "support/TempFolder.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class WarningDialog : public ::testing::Test {
protected:
    void SetUp() override { TavoLanguage::setLanguageIndex(0); }
    void TearDown() override { TavoLanguage::setLanguageIndex(0); }

    QString ini() const { return folder.path(QStringLiteral("ornalis.ini")); }

    // Members are built in this order, and the initializer of file calls folder.path(), so folder
    // must stay declared first.
    TempFolder folder;
    uData::tProgramSettings settings;
    uData::tSettingsFile file{folder.path(QStringLiteral("ornalis.ini"))};
};

TEST_F(WarningDialog, TitleSubtitleAndWidthFromTheTitle) {
    TfrmRWarn close(0, true, 14, settings, file);
    EXPECT_EQ(close.lblTitle()->text(), QStringLiteral("Was detected modification data."));
    EXPECT_EQ(close.lblSubMsg()->text(),
              QStringLiteral("Do you really want to close the program and \u201CExit\u201D"));
    EXPECT_EQ(close.width(), TavoUnit::TextWidthOf(close.lblTitle()->text(), close.lblTitle()->font()) + 64);
    EXPECT_EQ(close.captionBar()->caption(), QStringLiteral("Creating an image with the title."));
    EXPECT_EQ(close.btnYes()->text(), QStringLiteral("Yes"));
    EXPECT_EQ(close.btnNo()->text(), QStringLiteral("No"));

    TfrmRWarn open(3, false, 14, settings, file);
    EXPECT_EQ(open.lblSubMsg()->text(), QStringLiteral("Continue?"));
    EXPECT_TRUE(open.pnlShow()->isHidden());

    // The language is set before the dialog is built, and the English dialog stays alive so that
    // the two widths can be compared below.
    TavoLanguage::setLanguageIndex(1);
    TfrmRWarn russian(3, true, 14, settings, file);
    EXPECT_EQ(russian.lblSubMsg()->text(), QStringLiteral("Продолжить?"));
    EXPECT_NE(russian.width(), close.width()); // the width follows the title in each language
    EXPECT_EQ(russian.width(),
              TavoUnit::TextWidthOf(russian.lblTitle()->text(), russian.lblTitle()->font()) + 64);
}

TEST_F(WarningDialog, TheSwitchWritesShowAtOnceEachTime) {
    TfrmRWarn dialog(0, true, 14, settings, file);
    EXPECT_TRUE(settings.Show);
    EXPECT_EQ(dialog.lblShow()->toolTip(),
              QStringLiteral(" click here not to show or show this message again "));
    QTest::mouseClick(dialog.lblShow(), Qt::LeftButton);
    EXPECT_FALSE(settings.Show);
    // The whole file is compared, so any further key written by the switch would fail the test.
    EXPECT_EQ(folder.read(QStringLiteral("ornalis.ini")), QByteArray("[Parameters]\nShow=0\n"));
    EXPECT_EQ(dialog.imgShow()->toolTip(),
              QStringLiteral(" click here show or not to show this message again "));
    QTest::mouseClick(dialog.imgShow(), Qt::LeftButton);
    EXPECT_TRUE(settings.Show); // as it was, but written twice
    EXPECT_EQ(folder.read(QStringLiteral("ornalis.ini")), QByteArray("[Parameters]\nShow=1\n"));
}

// Call this just before ShowWarningDialog: that call does not return until the dialog closes, so
// the click has to come from a timer that fires inside the dialog's own event loop. The pointer is
// kept until then, which is fine for the string literals passed here.
void answer(const char* how) {
    QTimer::singleShot(50, [how] {
        auto* dialog = qobject_cast<TfrmRWarn*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        const QByteArray what(how);
        if (what == "Esc")
            QTest::keyClick(dialog, Qt::Key_Escape);
        else if (what == "SwitchThenNo") {
            dialog->toggleShow();
            QTest::mouseClick(dialog->btnNo(), Qt::LeftButton);
        } else
            QTest::mouseClick(what == "Yes" ? dialog->btnYes() : dialog->btnNo(), Qt::LeftButton);
    });
}

TEST_F(WarningDialog, OnlyYesSaysYes) {
    answer("Yes");
    EXPECT_TRUE(TavoWarnings::ShowWarningDialog(0, true, 14, settings, file));
    answer("No");
    EXPECT_FALSE(TavoWarnings::ShowWarningDialog(0, true, 14, settings, file));
    answer("Esc");
    EXPECT_FALSE(TavoWarnings::ShowWarningDialog(3, true, 14, settings, file));
    // The switch stays turned off even when the answer is No.
    answer("SwitchThenNo");
    EXPECT_FALSE(TavoWarnings::ShowWarningDialog(0, true, 14, settings, file));
    EXPECT_FALSE(settings.Show);
    EXPECT_EQ(folder.read(QStringLiteral("ornalis.ini")), QByteArray("[Parameters]\nShow=0\n"));
}

TEST(ShowSwitchPicture, RedWhenOffGreenWhenOn) {
    const QImage off = TavoWarnings::ShowSwitchPicture(false).toImage();
    const QImage on = TavoWarnings::ShowSwitchPicture(true).toImage();
    EXPECT_EQ(off.size(), QSize(16, 16));
    // Pixel (2, 8) lies near the left edge at half height.
    EXPECT_GT(qRed(off.pixel(2, 8)), 150);
    EXPECT_GT(qGreen(on.pixel(2, 8)), 120);
    // The upper bound on red rules out a yellow or white pixel, which would pass the green check
    // alone.
    EXPECT_LT(qRed(on.pixel(2, 8)), 100);
}

} // namespace
