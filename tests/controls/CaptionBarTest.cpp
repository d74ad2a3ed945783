// The system menu's Move and Size on a window that draws its own caption bar: begun from the
// menu, carried on by the keys and by the pointer, as the system's own Move and Size are.
#include "controls/TavoCaptionBar.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

class CaptionBar : public ::testing::Test {
protected:
    void SetUp() override {
        window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        bar = new TavoCaptionBar(&window);
        layout->addWidget(bar);
        layout->addStretch(1);
        window.setGeometry(100, 100, 300, 200);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // What the system menu's item does: the command runs once the menu has closed.
    void choose(int command) {
        bar->runCommand(command);
        QApplication::processEvents();
    }

    void pointerTo(const QPoint& global) {
        QMouseEvent move(QEvent::MouseMove, bar->mapFromGlobal(QPointF(global)), QPointF(global),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &move);
    }

    QWidget window;
    TavoCaptionBar* bar = nullptr;
};

TEST_F(CaptionBar, MoveFollowsTheArrowKeysAndEscPutsTheWindowBack) {
    choose(TavoUnit::scMove);
    QTest::keyClick(bar, Qt::Key_Right);
    QTest::keyClick(bar, Qt::Key_Down);
    EXPECT_EQ(window.pos(), QPoint(108, 108));
    QTest::keyClick(bar, Qt::Key_Escape);
    EXPECT_EQ(window.pos(), QPoint(100, 100));
    QTest::keyClick(bar, Qt::Key_Right); // the move is over: the keys do nothing now
    EXPECT_EQ(window.pos(), QPoint(100, 100));

    choose(TavoUnit::scMove);
    QTest::keyClick(bar, Qt::Key_Left);
    QTest::keyClick(bar, Qt::Key_Left);
    QTest::keyClick(bar, Qt::Key_Return);
    EXPECT_EQ(window.pos(), QPoint(84, 100));
}

TEST_F(CaptionBar, MoveFollowsThePointerUntilAClick) {
    choose(TavoUnit::scMove);
    // The pointer was put on the caption's middle: the window keeps that offset from it.
    const QPoint middle = bar->mapToGlobal(bar->rect().center());
    pointerTo(middle + QPoint(40, 30));
    EXPECT_EQ(window.pos(), QPoint(140, 130));
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->rect().center());
    pointerTo(middle + QPoint(90, 90));
    EXPECT_EQ(window.pos(), QPoint(140, 130));
}

TEST_F(CaptionBar, SizeFollowsThePointerAndTheKeys) {
    choose(TavoUnit::scSize);
    pointerTo(window.geometry().topLeft() + QPoint(250, 150));
    EXPECT_EQ(window.size(), QSize(250, 150));
    QTest::keyClick(bar, Qt::Key_Right);
    EXPECT_EQ(window.size(), QSize(258, 150));
    QTest::keyClick(bar, Qt::Key_Return);
    QTest::keyClick(bar, Qt::Key_Right);
    EXPECT_EQ(window.size(), QSize(258, 150));
}

} // namespace
