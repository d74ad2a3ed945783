/*
 * Drives the floating window that sets how pictures are saved, from its showing to the stored ini
 * file. Showing fills the widgets from the settings, closing takes their values into a working
 * copy, and storing writes that copy to the settings and the file, so closing without storing is a
 * cancel. The tests follow these steps in that order and look at the widgets, the busy flag, the
 * settings and the file in between. They also cover the page for each picture type, the Russian
 * texts, and dragging with the position kept between showings.
 */
#include "common/WindowPlacement.h"
#include "controls/TavoHoverControls.h"
#include "controls/WindowHelpers.h"
#include "picture/ui/TavoImageParameters.h"
#include "picture/ui/TfrmRImgPrm.h"
#include "settings/LangText.h"
#include "settings/TavoLanguage.h"
#include "settings/uData.h"
#include "title/TextMeasure.h"

#include "support/TempFolder.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStackedWidget>

#include <gtest/gtest.h>

using TavoImageParameters::tImageParamsPanel;

namespace {

class ImageParams : public ::testing::Test {
protected:
    // The language is shared by the whole process, so it is put back both before and after each
    // test; RussianTexts would otherwise leak into the tests that follow.
    void SetUp() override { TavoLanguage::setLanguageIndex(0); }
    void TearDown() override { TavoLanguage::setLanguageIndex(0); }

    // Not part of SetUp, because a test may first have to write the ini file that is read here.
    void load() { file.LoadImageParams(settings); }

    TempFolder folder;
    uData::tProgramSettings settings;
    uData::tSettingsFile file{folder.path(QStringLiteral("ornalis.ini"))};
    tBusyFlag busy;
    QWidget saveDialog; // stands for the save dialog the window floats over
    // Declared last, so it is built after the settings, the file and the busy flag it is given,
    // and destroyed before them and before the dialog it floats over.
    tImageParamsPanel panel{settings, file, busy};
};

void send(QWidget* target, QEvent::Type type, const QPoint& global) {
    // Worked out anew for each event: the window moves during a drag, so the same global point
    // falls on another local one.
    const QPointF local = target->mapFromGlobal(QPointF(global));
    // Qt reports the buttons as they are after the event, so a release of the only button leaves
    // none held.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, QPointF(global), Qt::LeftButton, held, Qt::NoModifier);
    // Delivered at once, without the event queue, so the caller can check the effect on its next
    // line.
    QApplication::sendEvent(target, &event);
}

TEST_F(ImageParams, TheFirstShowingIsCentredBusyAndFilledFromTheCurrentParameters) {
    folder.write(QStringLiteral("ornalis.ini"), "[Image Params]\nPNG_Level=9\nPNG_Color=0\n");
    load();
    EXPECT_FALSE(settings.ImageParamsSaved); // no JPG_Quality key: never saved by the program

    // The first argument is the picture type, not the page: type 2 opens page 1, JPEG.
    panel.ShowImageParamsPanel(2, &saveDialog);
    TfrmRImgPrm* w = panel.window();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(busy.isSet());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->size(), QSize(284, 124));
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(w->parentWidget(), &saveDialog);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(w->pos(), TavoUnit::PlaceOnWorkArea(area, 284, 155, 0, 0));

    EXPECT_EQ(w->lblTitle()->text(), QStringLiteral("JPEG Image File"));
    EXPECT_EQ(w->pages()->currentIndex(), 1);
    EXPECT_EQ(w->lblValue()->text(), QStringLiteral("10")); // the default quality is 10
    EXPECT_EQ(w->scbJpg()->value(), 10);
    EXPECT_EQ(w->scbJpg()->pageStep(), 20);
    // The ten entries stand for levels 0 to 9, so the index is the level itself, here the 9 from
    // the file.
    EXPECT_EQ(w->cbLevel()->currentIndex(), 9);
    EXPECT_FALSE(w->chkPng()->isChecked());
    // The file has no key for this one, so the box shows the default.
    EXPECT_TRUE(w->chkGif()->isChecked());
    EXPECT_FALSE(w->chkOriginal()->isChecked());

    ASSERT_EQ(w->cbLevel()->count(), 10);
    EXPECT_EQ(w->cbLevel()->itemText(0), QStringLiteral(" None"));
    EXPECT_EQ(w->cbLevel()->itemText(4), QStringLiteral("4      "));
    EXPECT_EQ(w->cbLevel()->itemText(9), QStringLiteral(" Best"));
    EXPECT_EQ(w->chkOriginal()->text(), QStringLiteral("Save with original date/time"));
    for (TTavoCheckBox* box : {w->chkGif(), w->chkPng(), w->chkOriginal()}) {
        // The width follows the text as measured in the box's own font, plus 20 pixels, so it
        // changes with the language.
        EXPECT_EQ(box->width(), TavoUnit::TextWidthOf(box->text(), box->font()) + 20);
        EXPECT_TRUE(box->toolTip().isEmpty());
    }
    // Never saved: every panel and label tells how the window moves.
    const QString hint = TavoUnit::HintText(Lang(TavoLanguage::txtMoveHint));
    EXPECT_TRUE(hint.startsWith(QStringLiteral("     to move a window,")));
    for (QWidget* surface : w->dragSurfaces())
        EXPECT_EQ(surface->toolTip(), hint);

    // Moving the scroll bar writes the value label.
    w->scbJpg()->setValue(0);
    EXPECT_EQ(w->lblValue()->text(), QStringLiteral("0"));
    panel.CloseImageParamsPanel();
    EXPECT_FALSE(busy.isSet());
    EXPECT_EQ(panel.window(), nullptr);
    // Closing has taken the 0 from the scroll bar, although nothing has been stored yet.
    EXPECT_EQ(panel.workingCopy().JPG_Quality, 0);
}

TEST_F(ImageParams, ACancelledDialogStoresNothingAndTheNextShowingHasTheOldValues) {
    load();
    const QByteArray before = folder.read(QStringLiteral("ornalis.ini"));
    panel.ShowImageParamsPanel(2, &saveDialog);
    panel.window()->scbJpg()->setValue(77);
    panel.CloseImageParamsPanel(); // cancelled: StoreImageParams never comes
    EXPECT_EQ(settings.ImageParams.JPG_Quality, 10);
    EXPECT_EQ(folder.read(QStringLiteral("ornalis.ini")), before);

    panel.ShowImageParamsPanel(2, &saveDialog);
    // The next showing fills the widgets from the settings again, so the 77 left by the cancelled
    // one is gone.
    EXPECT_EQ(panel.window()->scbJpg()->value(), 10);
    EXPECT_EQ(panel.window()->lblValue()->text(), QStringLiteral("10"));
    panel.CloseImageParamsPanel();
}

TEST_F(ImageParams, ConfirmingStoresAllFiveFieldsAndTheHintGoes) {
    load();
    panel.ShowImageParamsPanel(2, &saveDialog);
    TfrmRImgPrm* w = panel.window();
    // Zero is a real quality and differs from the default 10, so a zero treated as "not set" would
    // show up here.
    w->scbJpg()->setValue(0);
    // Pages the user never looked at count too.
    w->cbLevel()->setCurrentIndex(3);
    w->chkGif()->setChecked(false);
    w->chkPng()->setChecked(false);
    w->chkOriginal()->setChecked(true);
    panel.CloseImageParamsPanel();
    // Comes after the closing, which is what brings the widgets' values into the working copy that
    // is stored.
    panel.StoreImageParams();

    const tImageParams stored{
        .PNG_Level = 3, .JPG_Quality = 0, .PNG_Color = false, .GIF_Color = false, .Original = true};
    EXPECT_EQ(settings.ImageParams, stored);
    // Compared byte for byte, so the order of the keys and the 0 and 1 of the flags count; a new
    // key or another order has to be followed here.
    EXPECT_EQ(
        folder.read(QStringLiteral("ornalis.ini")),
        QByteArray("[Image Params]\nOriginal=1\nGIF_Color=0\nJPG_Quality=0\nPNG_Level=3\nPNG_Color=0\n"));
    // Fresh settings, so the values can only have come from the file.
    uData::tProgramSettings reread;
    file.LoadImageParams(reread);
    EXPECT_EQ(reread.ImageParams, stored);

    panel.ShowImageParamsPanel(4, &saveDialog);
    for (QWidget* surface : panel.window()->dragSurfaces())
        EXPECT_TRUE(surface->toolTip().isEmpty());
    panel.CloseImageParamsPanel();
}

TEST_F(ImageParams, EachTypeHasItsPageAndSwitchingKeepsWhatTheUserSet) {
    load();
    panel.ShowImageParamsPanel(2, &saveDialog);
    TfrmRImgPrm* w = panel.window();
    w->scbJpg()->setValue(55);
    // The pages run one below the types, type 4 on page 3. JPEG comes last, so the loop ends on
    // page 1, the page the unknown type below must leave in place.
    const struct {
        std::uint8_t type;
        int page;
        const char* title;
    } types[] = {{4, 3, "Portable Network Graphics"},
                 {1, 0, "Graphical Interchange Format"},
                 {3, 2, "Bitmap Image File"},
                 {2, 1, "JPEG Image File"}};
    for (const auto& t : types) {
        panel.SelectImageParamsPage(t.type);
        EXPECT_EQ(w->pages()->currentIndex(), t.page);
        EXPECT_EQ(w->lblTitle()->text(), QString::fromLatin1(t.title));
    }
    EXPECT_EQ(w->scbJpg()->value(), 55);
    panel.SelectImageParamsPage(7); // not a type: nothing changes
    EXPECT_EQ(w->pages()->currentIndex(), 1);
    panel.CloseImageParamsPanel();
    panel.SelectImageParamsPage(4); // no window: nothing happens
    // A second closing without a window must not touch the working copy, which still holds the 55.
    panel.CloseImageParamsPanel();
    EXPECT_EQ(panel.workingCopy().JPG_Quality, 55);
}

TEST_F(ImageParams, RussianTexts) {
    load();
    // Set before the showing, so the window comes up with the Russian texts.
    TavoLanguage::setLanguageIndex(1);
    panel.ShowImageParamsPanel(4, &saveDialog);
    TfrmRImgPrm* w = panel.window();
    EXPECT_EQ(w->lblTitle()->text(), QStringLiteral("Portable Network Graphics")); // the same in both
    EXPECT_EQ(w->chkPng()->text(), QStringLiteral("Сохранить прозрачность цвета"));
    EXPECT_EQ(w->cbLevel()->itemText(0), QStringLiteral(" Нет"));
    EXPECT_EQ(w->cbLevel()->itemText(9), QStringLiteral(" Лучшее"));
    panel.CloseImageParamsPanel();
}

TEST_F(ImageParams, DraggingMovesTheWindowAndTheReleasePullsItBackOnTheWorkArea) {
    load();
    panel.ShowImageParamsPanel(2, &saveDialog);
    TfrmRImgPrm* w = panel.window();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Well inside the work area, so the first release has nothing to correct: 100 + 30 and 100 +
    // 20 give the 130 and 120 expected below.
    w->move(area.topLeft() + QPoint(100, 100));

    QLabel* grip = w->lblTitle();
    const QPoint start = grip->mapToGlobal(QPoint(5, 5));
    send(grip, QEvent::MouseButtonPress, start);
    EXPECT_NE(QApplication::overrideCursor(), nullptr); // the move cursor while dragging
    send(grip, QEvent::MouseMove, start + QPoint(30, 20));
    EXPECT_EQ(w->pos(), area.topLeft() + QPoint(130, 120));
    send(grip, QEvent::MouseButtonRelease, start + QPoint(30, 20));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(w->pos(), area.topLeft() + QPoint(130, 120));

    // Dragged partly off the left and top: pulled back inside on release.
    const QPoint again = grip->mapToGlobal(QPoint(5, 5));
    send(grip, QEvent::MouseButtonPress, again);
    // From 130, 120 this goes to -70, -80 relative to the work area, past both edges; the release
    // brings both back to 0.
    send(grip, QEvent::MouseMove, again - QPoint(200, 200));
    send(grip, QEvent::MouseButtonRelease, again - QPoint(200, 200));
    EXPECT_EQ(w->pos(), area.topLeft());

    // Closed where it stands; the next showing opens there.
    w->move(area.topLeft() + QPoint(40, 50));
    panel.CloseImageParamsPanel();
    EXPECT_EQ(panel.rememberedPosition(), area.topLeft() + QPoint(40, 50));
    panel.ShowImageParamsPanel(2, &saveDialog);
    // Asked from the panel again, since closing ended the window that w pointed to.
    EXPECT_EQ(panel.window()->pos(), area.topLeft() + QPoint(40, 50));
    panel.CloseImageParamsPanel();
}

} // namespace
