/*
 * Checks a table of cursors kept by slot number, and how it puts them on widgets or on the whole
 * application. install() fills the slots and has to come first; setCursor() and
 * setApplicationCursor() then show a slot, and restore() empties the table and takes its cursors
 * off the widgets. Animated slots change their picture while the event loop runs, so the tests
 * remember one picture and wait for a different one.
 */
#include "controls/TavoCursorSlots.h"

#include "support/TempFolder.h"

#include <QGuiApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using namespace TavoCursor;

// A QCursor doesn't tell which frame it shows, so frames are compared by their pixels. A cursor
// that isn't a bitmap gives a null image.
QImage shapeOf(const QWidget& widget) {
    return widget.cursor().pixmap().toImage();
}

TEST(CursorSlots, InstalledThroughATemporaryFileThatIsGoneAfterwards) {
    TempFolder folder;
    CursorSlots table;
    table.install(folder.path());
    EXPECT_FALSE(QFileInfo::exists(folder.path(QStringLiteral("TavoCur.ani"))));
    // Visits each number from the first constant to the last, so a gap between the slot constants
    // would fail here.
    for (int slot = crArrow3D; slot <= crMove3D; ++slot)
        EXPECT_TRUE(table.hasCursor(slot)) << slot;
    EXPECT_EQ(table.cursor(crArrow3D).hotSpot(), QPoint(1, 1));
    EXPECT_EQ(table.cursor(crArrow3D).shape(), Qt::BitmapCursor);
}

TEST(CursorSlots, AnimatedSlotsStepOnEveryWidgetShowingThem) {
    TempFolder folder;
    CursorSlots table;
    table.install(folder.path());
    QWidget a, b;
    table.setCursor(&a, crSizeNS3D); // no window uses it, yet it animates
    table.setCursor(&b, crSizeNS3D);
    // Taken before the event loop runs again, so the animation can't step in between.
    const QImage first = shapeOf(a);
    ASSERT_FALSE(first.isNull());
    // qWaitFor keeps handling events while it waits, which lets the animation go on; it gives up
    // after 2000 ms.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shapeOf(a) != first; }, 2000));
    // Both widgets must have moved on to the same frame, not each at its own pace.
    EXPECT_EQ(shapeOf(a), shapeOf(b));
}

TEST(CursorSlots, AFolderThatCannotBeWrittenLeavesTheAnimatedSlotsEmpty) {
    TempFolder folder;
    // An ordinary file used as the folder: nothing can be created below it, whatever rights the
    // user has.
    const QString notAFolder = folder.write(QStringLiteral("file"), "x");
    CursorSlots table;
    table.install(notAFolder);
    EXPECT_TRUE(table.hasCursor(crArrow3D));
    EXPECT_TRUE(table.hasCursor(crHand3D));
    for (int slot : {crWait3D, crSizeNS3D, crSizeWE3D, crMove3D})
        EXPECT_FALSE(table.hasCursor(slot)) << slot;
    QWidget widget;
    // Showing an empty slot is allowed and leaves the widget with the ordinary arrow.
    table.setCursor(&widget, crWait3D);
    EXPECT_EQ(widget.cursor().shape(), Qt::ArrowCursor);
}

TEST(CursorSlots, RestoreGivesWidgetsTheDefaultCursorBack) {
    TempFolder folder;
    CursorSlots table;
    table.install(folder.path());
    QWidget widget;
    table.setCursor(&widget, crHand3D);
    EXPECT_EQ(widget.cursor().shape(), Qt::BitmapCursor);
    table.restore();
    EXPECT_EQ(widget.cursor().shape(), Qt::ArrowCursor);
    EXPECT_FALSE(table.hasCursor(crHand3D));
}

// Gives a null image when no override cursor is set, so a caller can compare without checking the
// pointer.
QImage applicationShape() {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor ? cursor->pixmap().toImage() : QImage();
}

TEST(CursorSlots, TheApplicationCursorStepsAndOneClearTakesItAway) {
    TempFolder folder;
    CursorSlots table;
    table.install(folder.path());
    table.setApplicationCursor(crMove3D);
    const QImage first = applicationShape();
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first, table.cursor(crMove3D).pixmap().toImage());
    EXPECT_TRUE(QTest::qWaitFor([&] { return applicationShape() != first; }, 2000)) << "never stepped";

    // Another slot replaces it rather than stacking on it.
    table.setApplicationCursor(crArrow3D);
    EXPECT_EQ(applicationShape(), table.cursor(crArrow3D).pixmap().toImage());
    EXPECT_EQ(table.applicationCursor(), crArrow3D);
    table.clearApplicationCursor();
    // Qt keeps override cursors on a stack. Two slots were set and one clear leaves it empty, so
    // the second had taken the first one's place.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // -1 means that no slot is set for the application.
    EXPECT_EQ(table.applicationCursor(), -1);

    // One pushed by someone else survives a clear with none of ours set.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    table.clearApplicationCursor();
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    // The override stack belongs to the whole process, so the test removes its own entry before
    // later tests run.
    QGuiApplication::restoreOverrideCursor();
}

TEST(CursorSlots, PrivateTemporaryFolderIsTheUsersAlone) {
    const QString folder = PrivateTemporaryFolder();
    ASSERT_FALSE(folder.isEmpty());
    // The mask keeps the read and write bits of group and others, and none of them may be set; the
    // execute bits are not looked at.
    EXPECT_EQ(QFileInfo(folder).permissions() &
                  (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());
}

} // namespace
