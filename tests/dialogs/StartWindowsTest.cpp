// The two windows of the start: the splash card and the already-running window.
#include "common/ErrorBox.h"
#include "common/TavoType.h"
#include "controls/TavoCursorSlots.h"
#include "controls/TavoHoverControls.h"
#include "dialogs/SystemMessageService.h"
#include "dialogs/TfrmLoading.h"
#include "dialogs/TfrmRunning.h"

#include "support/TempFolder.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using TavoCursor::CursorSlots;

QImage shapeOf(const QCursor& cursor) {
    return cursor.pixmap().toImage();
}

class StartWindows : public ::testing::Test {
protected:
    void SetUp() override {
        TavoType::ProgramName = QStringLiteral("Ornalis");
        cursors.install(folder.path());
    }

    // The number of pixels of this colour in the rectangle.
    static int count(const QImage& image, const QRect& area, QRgb color) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += (image.pixel(x, y) & 0xFFFFFF) == (color & 0xFFFFFF);
        return n;
    }

    TempFolder folder;
    CursorSlots cursors;
};

// An error box of the start (the lock that cannot be made) comes while the splash is up: it
// stands over the splash, which stays on top, so its button can be reached.
TEST_F(StartWindows, AnErrorBoxStandsOverTheSplash) {
    TfrmLoading splash;
    splash.show();
    bool onTop = false, seen = false;
    QTimer::singleShot(50, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            seen = true;
            onTop = box->windowFlags() & Qt::WindowStaysOnTopHint;
            box->accept();
        }
    });
    SystemMessageService messages;
    TavoUnit::ShowErrorBox(messages, QStringLiteral("Invalid memory allocate."), QStringLiteral("Ornalis"));
    EXPECT_TRUE(seen);
    EXPECT_TRUE(onTop);
}

TEST_F(StartWindows, TheApplicationIconHasEverySizeItWasDrawnAt) {
    const QList<QSize> sizes = QApplication::windowIcon().availableSizes();
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        EXPECT_TRUE(sizes.contains(QSize(size, size))) << size;
}

TEST_F(StartWindows, TheSplashIsTheOliveCardWithTheIconAndARedLoading) {
    TfrmLoading splash;
    EXPECT_EQ(splash.size(), QSize(345, 108));
    EXPECT_TRUE(splash.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(splash.pnlGeneralWork()->geometry(), QRect(12, 12, 321, 84));
    EXPECT_EQ(splash.imgIcon()->geometry(), QRect(10, 10, 64, 64));
    EXPECT_EQ(splash.lblLoading()->geometry(), QRect(78, 10, 233, 64));
    EXPECT_EQ(splash.lblLoading()->text(), QStringLiteral("Loading"));
    EXPECT_EQ(splash.lblLoading()->font().pixelSize(), 64);
    EXPECT_EQ(shapeOf(splash.cursor()), shapeOf(cursors.cursor(TavoCursor::crWait3D)));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(splash.geometry().center(), screen.center());

    const QImage look = splash.grab().toImage();
    EXPECT_EQ(look.pixel(5, 5) & 0xFFFFFF, 0x808000u) << "olive frame";
    EXPECT_EQ(look.pixel(15, 95) & 0xFFFFFF, 0xFFFFFFu) << "white inside";
    // The icon as drawn at 64 pixels, and the word: red with its yellow shadow above it.
    EXPECT_EQ(splash.imgIcon()->pixmap().toImage().convertToFormat(QImage::Format_ARGB32),
              QApplication::windowIcon().pixmap(64, 64).toImage().convertToFormat(QImage::Format_ARGB32));
    const QRect word = splash.lblLoading()->geometry().translated(12, 12);
    EXPECT_GT(count(look, word, qRgb(255, 0, 0)), 500);
    EXPECT_GT(count(look, word, qRgb(255, 255, 0)), 100);
}

TEST_F(StartWindows, TheRussianSplashSaysZagruzkaSmaller) {
    TfrmLoading splash(true);
    EXPECT_EQ(splash.lblLoading()->text(), QStringLiteral("Загрузка  "));
    EXPECT_EQ(splash.lblLoading()->font().pixelSize(), 48);
}

TEST_F(StartWindows, TheSplashIsShownAndPaintedAfterItsFrameHasFlownAndGone) {
    TfrmLoading splash;
    splash.ShowAndPaint();
    EXPECT_TRUE(splash.isVisible());
    QList<QWidget*> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            shown << w;
    EXPECT_EQ(shown, QList<QWidget*>{&splash});
}

TEST_F(StartWindows, TheRunningWindowIsARedEllipseInABlackRing) {
    TfrmRunning running;
    EXPECT_EQ(running.size(), QSize(500, 160));
    EXPECT_TRUE(running.windowFlags() & Qt::WindowStaysOnTopHint); // above the splash
    EXPECT_EQ(running.windowTitle(), QStringLiteral("Ornalis"));
    EXPECT_EQ(running.lblText()->text(), QStringLiteral("Program is already running"));
    EXPECT_EQ(running.lblTitle()->text(), QStringLiteral("Ornalis"));
    EXPECT_EQ(running.btnClose()->text(), QStringLiteral("Close"));
    EXPECT_EQ(running.btnClose()->geometry(), QRect(192, 110, 96, 28));
    EXPECT_EQ(running.btnClose()->focusPolicy(), Qt::NoFocus);

    // Only the ellipse shows: the corners are cut away, the ends of both axes stay.
    const QRegion mask = running.mask();
    for (const QPoint corner :
         {QPoint(0, 0), QPoint(499, 0), QPoint(0, 159), QPoint(499, 159), QPoint(30, 15)})
        EXPECT_FALSE(mask.contains(corner)) << corner.x() << "," << corner.y();
    for (const QPoint inside :
         {QPoint(250, 80), QPoint(3, 80), QPoint(496, 80), QPoint(250, 2), QPoint(250, 157)})
        EXPECT_TRUE(mask.contains(inside)) << inside.x() << "," << inside.y();

    const QImage look = running.grab().toImage();
    EXPECT_EQ(look.pixel(250, 5) & 0xFFFFFF, 0x000000u) << "the ring";
    EXPECT_EQ(look.pixel(60, 80) & 0xFFFFFF, 0xFF0000u) << "the ellipse";
    const QRect text = running.lblText()->geometry();
    EXPECT_GT(count(look, text, qRgb(0, 255, 255)), 200) << "aqua text";
    EXPECT_GT(count(look, running.lblTitle()->geometry(), qRgb(255, 255, 255)), 200) << "white name";
}

// A mouse event with the pointer at a point of the screen.
void mouse(QWidget* target, QEvent::Type type, Qt::MouseButton button, QPoint global) {
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, target->mapFromGlobal(QPointF(global)), QPointF(global),
                      type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

struct DragCase {
    const char* name;
    const char* surface; // object name, or empty for the ring of the window itself
    QPoint at;           // where on the surface
    Qt::MouseButton button;
};

class RunningDrag : public StartWindows, public ::testing::WithParamInterface<DragCase> {};

TEST_P(RunningDrag, AnyButtonOnAnySurfaceDragsAndTheWindowSnapsBackOnRelease) {
    const DragCase& c = GetParam();
    TfrmRunning running;
    running.show();
    QWidget* surface = *c.surface ? running.findChild<QWidget*>(QString::fromLatin1(c.surface)) : &running;
    ASSERT_NE(surface, nullptr);
    const QPoint start = running.pos();
    const QPoint press = surface->mapToGlobal(c.at);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();

    mouse(surface, QEvent::MouseButtonPress, c.button, press);
    EXPECT_EQ(shapeOf(*QGuiApplication::overrideCursor()), shapeOf(cursors.cursor(TavoCursor::crMove3D)));
    // Far past the right edge: the window follows while the button is held...
    mouse(surface, QEvent::MouseMove, c.button, press + QPoint(area.width(), 30));
    EXPECT_EQ(running.pos(), start + QPoint(area.width(), 30));
    // ... and comes back inside the work area when it is let go.
    mouse(surface, QEvent::MouseButtonRelease, c.button, press + QPoint(area.width(), 30));
    EXPECT_EQ(running.pos(), QPoint(area.width() - 500, start.y() + 30));

    // The arrow stays over the whole window after the drag, over Close as well.
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(shapeOf(*QGuiApplication::overrideCursor()), shapeOf(cursors.cursor(TavoCursor::crArrow3D)));
    EXPECT_EQ(shapeOf(running.btnClose()->cursor()), shapeOf(cursors.cursor(TavoCursor::crHand3D)));

    // A second drag inside the work area leaves the window where it is dropped.
    const QPoint dropped = running.pos();
    const QPoint again = surface->mapToGlobal(c.at);
    mouse(surface, QEvent::MouseButtonPress, c.button, again);
    mouse(surface, QEvent::MouseMove, c.button, again + QPoint(-40, -20));
    mouse(surface, QEvent::MouseButtonRelease, c.button, again + QPoint(-40, -20));
    EXPECT_EQ(running.pos(), dropped + QPoint(-40, -20));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, RunningDrag, ::testing::Values(
    DragCase{"RingWithTheRightButton", "",         {250, 4}, Qt::RightButton},
    DragCase{"EllipseWithTheLeft",     "Shape",    {40, 70}, Qt::LeftButton},
    DragCase{"TextWithTheMiddle",      "lblText",  {10, 10}, Qt::MiddleButton},
    DragCase{"NameWithTheRight",       "lblTitle", {200, 20}, Qt::RightButton}
), [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(StartWindows, APressOnCloseNeverDrags) {
    TfrmRunning running;
    running.show();
    const QPoint start = running.pos();
    const QPoint press = running.btnClose()->mapToGlobal(QPoint(10, 10));
    mouse(running.btnClose(), QEvent::MouseButtonPress, Qt::RightButton, press);
    mouse(running.btnClose(), QEvent::MouseMove, Qt::RightButton, press + QPoint(100, 100));
    mouse(running.btnClose(), QEvent::MouseButtonRelease, Qt::RightButton, press + QPoint(100, 100));
    EXPECT_EQ(running.pos(), start);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// The user's side of the modal window, once it is up.
void closeRunningWindow(bool withEsc) {
    QTimer::singleShot(0, [withEsc] {
        auto* running = qobject_cast<TfrmRunning*>(QApplication::activeModalWidget());
        ASSERT_NE(running, nullptr);
        if (withEsc)
            QTest::keyClick(running, Qt::Key_Escape);
        else
            QTest::mouseClick(running->btnClose(), Qt::LeftButton);
    });
}

TEST_F(StartWindows, EscOrCloseEndsTheRunningWindowAndItsArrow) {
    for (const bool withEsc : {true, false}) {
        QPointer<TfrmRunning> seen;
        QTimer::singleShot(0, [&seen] {
            seen = qobject_cast<TfrmRunning*>(QApplication::activeModalWidget());
            ASSERT_NE(seen, nullptr);
            // A drag first, so that the arrow is set application-wide.
            const QPoint press = seen->mapToGlobal(QPoint(250, 4));
            mouse(seen, QEvent::MouseButtonPress, Qt::LeftButton, press);
            mouse(seen, QEvent::MouseButtonRelease, Qt::LeftButton, press);
        });
        closeRunningWindow(withEsc);
        TavoRunning::ShowRunningWindow();
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << withEsc;
    }
}

} // namespace
