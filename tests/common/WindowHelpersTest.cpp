/*
 * Checks the geometry of windows and the editing of system menus without creating a window. The
 * placement functions take a work area and a size and return a point or a size, so panels and
 * small screens are just other rectangles. A tWindowDrag goes through Press, Move and Release, and
 * its answers are empty while no drag is on. The menu functions change the lists they are given,
 * and the application's menu carries its changes from one call to the next.
 */
#include "common/SystemMenuModel.h"
#include "common/WindowPlacement.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

using namespace TavoUnit;

// One window and the top left corner it should end at. The name becomes part of the test's name,
// so it has to be unique and made of letters and digits.
struct ClampCase {
    const char* name;
    QRect workArea;
    QRect window;
    QPoint expected;
};

class Clamp : public ::testing::TestWithParam<ClampCase> {};

// A window past the right or bottom edge is moved back by its own size: with the area ending at
// 1280 and a width of 400, x becomes 880. The left and top edges win when it cannot fit, so a
// width of 2000 gives x = 0 and not a negative value.
TEST_P(Clamp, ToTheWorkArea) {
    const ClampCase& c = GetParam();
    EXPECT_EQ(ClampToWorkArea(c.workArea, c.window.x(), c.window.y(), c.window.width(), c.window.height()),
              c.expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, Clamp, ::testing::Values(
    ClampCase{"InsideStays",            {0, 0, 1280, 1000}, {100, 80, 400, 300},  {100, 80}},
    ClampCase{"LeftOfTheAreaComesBack", {0, 0, 1280, 1000}, {-30, 80, 400, 300},  {0, 80}},
    ClampCase{"TouchingTheEdgeStays",   {0, 0, 1280, 1000}, {0, 0, 400, 300},     {0, 0}},
    ClampCase{"RightEdgeAtWidth",       {0, 0, 1280, 1000}, {1000, 80, 400, 300}, {880, 80}},
    ClampCase{"ExactlyAtTheRightStays", {0, 0, 1280, 1000}, {879, 80, 400, 300},  {879, 80}},
    ClampCase{"BelowTheBottom",         {0, 0, 1280, 1000}, {100, 900, 400, 300}, {100, 700}},
    ClampCase{"WiderThanTheAreaIsZero", {0, 0, 1280, 1000}, {-50, 80, 2000, 300}, {0, 80}},
    // A panel on the left: WL 60. A window 30 pixels left of it returns to WL; at WL it stays.
    ClampCase{"PanelLeftComesBackToWL", {60, 0, 1220, 1000}, {30, 80, 400, 300}, {60, 80}},
    ClampCase{"PanelLeftAtWLStays",     {60, 0, 1220, 1000}, {60, 80, 400, 300}, {60, 80}},
    ClampCase{"PanelLeftOneInside",     {60, 0, 1220, 1000}, {61, 80, 400, 300}, {61, 80}},
    // ... and the right edge is kept at the area's right edge, the screen's.
    ClampCase{"PanelLeftRightEdge",     {60, 0, 1220, 1000}, {1000, 80, 400, 300}, {880, 80}},
    // A panel at the top: WT 40.
    ClampCase{"PanelTopComesBackToWT",  {0, 40, 1280, 960}, {100, 10, 400, 300}, {100, 40}},
    ClampCase{"PanelTopBottomEdge",     {0, 40, 1280, 960}, {100, 800, 400, 300}, {100, 700}},
    ClampCase{"TallerThanTheArea",      {0, 40, 1280, 960}, {100, 10, 400, 1200}, {100, 40}}
), [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// A drag of the 500 x 160 already-running window: the press, one move, the release.
struct DragCase {
    // Both pointer positions and the window's corner share one coordinate system, that of the work
    // area; the names again become test names.
    const char* name;
    QRect workArea;
    QPoint windowAtPress;
    QPoint press;
    QPoint pointer;
    QPoint whileMoving;
    QPoint afterRelease;
};

class WindowDrag : public ::testing::TestWithParam<DragCase> {};

// The window keeps its distance to the pointer. Pressed at (800, 250) with its corner at (700,
// 200), it follows the pointer at (1100, 260) to (1000, 210). On release the right edge would be
// at 1500, so x returns to 1280 - 500 = 780.
TEST_P(WindowDrag, FollowsThePointerAndIsPulledBackOnRelease) {
    const DragCase& c = GetParam();
    tWindowDrag drag;
    drag.Press(c.windowAtPress, c.press);
    const auto moved = drag.Move(c.pointer);
    // Move gives an empty value when no drag is on, so this has to hold before the point is read.
    ASSERT_TRUE(moved);
    EXPECT_EQ(*moved, c.whileMoving);
    // Release is told where the window is now, since the caller is the one who moves it, and
    // returns the corner to put it at.
    EXPECT_EQ(drag.Release(c.workArea, QRect(*moved, QSize(500, 160))), c.afterRelease);
    EXPECT_FALSE(drag.Dragging());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, WindowDrag, ::testing::Values(
    DragCase{"DroppedInsideStays",    {0, 0, 1280, 1000}, {300, 200}, {400, 250}, {450, 300},  {350, 250},  {350, 250}},
    DragCase{"PastTheRightComesBack", {0, 0, 1280, 1000}, {700, 200}, {800, 250}, {1100, 260}, {1000, 210}, {780, 210}},
    DragCase{"AboveTheTopComesBack",  {0, 0, 1280, 1000}, {300, 100}, {400, 150}, {380, 20},   {280, -30},  {280, 0}},
    DragCase{"PastLeftAndBottom",     {0, 0, 1280, 1000}, {100, 700}, {150, 750}, {20, 950},   {-30, 900},  {0, 840}},
    DragCase{"ToAPanelOnTheLeft",     {60, 0, 1220, 1000}, {100, 200}, {150, 250}, {100, 250}, {50, 200},   {60, 200}}
), [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(WindowDrag, NothingMovesWithoutAPressAndAPressStartsAgain) {
    tWindowDrag drag;
    EXPECT_FALSE(drag.Move({50, 50}));
    EXPECT_FALSE(drag.Release({0, 0, 1280, 1000}, {-100, -100, 500, 160})); // no snap back either

    drag.Press({100, 100}, {0, 0});
    EXPECT_EQ(drag.Move({10, 10}), QPoint(110, 110));
    // A second button pressed during the drag: from where the window and the pointer are now.
    drag.Press({110, 110}, {15, 15});
    // The second press replaced both starting points: from (15, 15) to (20, 30) is 5 and 15, added
    // to (110, 110). Measured from the first press the result would be (120, 130).
    EXPECT_EQ(drag.Move({20, 30}), QPoint(115, 125));
    // A window that lies inside still gets a position back; an empty answer means that there was
    // no drag, not that nothing had to change.
    EXPECT_TRUE(drag.Release({0, 0, 1280, 1000}, {115, 125, 500, 160}));
    EXPECT_FALSE(drag.Move({40, 40}));
    EXPECT_FALSE(drag.Release({0, 0, 1280, 1000}, {-100, -100, 500, 160}));
}

TEST(PlaceOnWorkArea, CentresOnTheSizeAlone) {
    // Half of the space left over: (1280 - 666) / 2 = 307 and (1000 - 444) / 2 = 278.
    EXPECT_EQ(PlaceOnWorkArea({0, 0, 1280, 1000}, 666, 444, plCenter, plCenter), QPoint(307, 278));
    // With panels on the left and at the top: the centre of the area that is left.
    EXPECT_EQ(PlaceOnWorkArea({60, 0, 1220, 1000}, 666, 444, plCenter, plCenter), QPoint(337, 278));
    // The area's own corner is added after halving: 120 + (1160 - 666) / 2 = 367 and 40 + (984 -
    // 444) / 2 = 310.
    EXPECT_EQ(PlaceOnWorkArea({120, 40, 1160, 984}, 666, 444, plCenter, plCenter), QPoint(367, 310));
    EXPECT_EQ(PlaceOnWorkArea({0, 0, 1281, 1001}, 666, 444, plCenter, plCenter),
              QPoint(307, 278));                                                                  // truncated
    EXPECT_EQ(PlaceOnWorkArea({0, 0, 1280, 1000}, 2000, 1200, plCenter, plCenter), QPoint(0, 0)); // too large
}

// A 1280-pixel screen at a scale of 2 leaves 640 x 500 for the 666 x 444 window: it is made as
// wide as the area, and its minimum likewise; sizes that fit are left alone.
TEST(FitToWorkArea, NoWiderOrTallerThanTheArea) {
    // Width and height are limited separately, and the area's position plays no part. An empty
    // area still gives 1 x 1, so the result is never an empty size.
    const struct {
        QRect area;
        QSize wanted, fitted;
    } cases[] = {{{0, 0, 640, 500}, {666, 444}, {640, 444}},
                 {{120, 40, 1160, 984}, {666, 444}, {666, 444}},
                 {{0, 20, 400, 180}, {432, 191}, {400, 180}},
                 {{0, 0, 0, 0}, {432, 191}, {1, 1}}};
    for (const auto& c : cases)
        EXPECT_EQ(FitToWorkArea(c.area, c.wanted), c.fitted) << c.area.width() << "x" << c.area.height();
}

TEST(PlaceOnWorkArea, SidesAndEnds) {
    const QRect area(60, 40, 1220, 960);
    EXPECT_EQ(PlaceOnWorkArea(area, 200, 100, plLeft, plTop), QPoint(60, 40));
    // The far edge less the size: 60 + 1220 - 200 = 1080 and 40 + 960 - 100 = 900. With 1300 x
    // 1000 the same sum gives (-20, 0), outside the area, so the area's corner is taken instead.
    EXPECT_EQ(PlaceOnWorkArea(area, 200, 100, plRight, plBottom), QPoint(1080, 900));
    EXPECT_EQ(PlaceOnWorkArea(area, 1300, 1000, plRight, plBottom), QPoint(60, 40)); // larger: the corner
}

// The frame's items speak the language of Qt's translation when one is installed (the Russian
// interface installs Qt's Russian texts); About stays as the program names it.
TEST(SystemMenuTexts, TheFramesItemsFollowQtsTranslation) {
    const tSystemMenu menu = StandardSystemMenu();
    // Asked before a translator is installed, so the item's own English text comes back.
    EXPECT_EQ(ShownSystemMenuText(menu[1]), QStringLiteral("&Move"));
    QTranslator russian;
    if (!russian.load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        GTEST_SKIP() << "Qt's Russian texts are not installed";
    QCoreApplication::installTranslator(&russian);
    QStringList shown;
    for (const tSystemMenuItem& item : menu)
        if (!item.isSeparator())
            shown << ShownSystemMenuText(item);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("&Восстановить"), QStringLiteral("&Переместить"),
                                  QStringLiteral("&Размер"), QStringLiteral("&Свернуть"),
                                  QStringLiteral("Р&аспахнуть"), QStringLiteral("&Закрыть")}));
    EXPECT_EQ(ShownSystemMenuText({QStringLiteral("&About..."), kAboutCommand}), QStringLiteral("&About..."));
    // Taken out again so that later tests in this process see the English texts.
    QCoreApplication::removeTranslator(&russian);
}

// The third and fourth arguments are edges that lie just outside: 110 - 10 = 100 wide. Passing
// them to QRect as its bottom right corner would make it 101, because QRect counts that point as
// inside.
TEST(MakeRect, FourEdges) {
    const QRect r = MakeRect(10, 20, 110, 70);
    EXPECT_EQ(r.left(), 10);
    EXPECT_EQ(r.top(), 20);
    EXPECT_EQ(r.width(), 100);
    EXPECT_EQ(r.height(), 50);
}

// Builds the expected list in the form MenuTexts returns, where a separator is "-".
QStringList texts(std::initializer_list<const char*> items) {
    QStringList list;
    for (const char* item : items)
        list << QString::fromLatin1(item);
    return list;
}

TEST(SystemMenu, MainWindowKeepsItsItemsAndGainsAbout) {
    tSystemMenu window = StandardSystemMenu(), application = StandardSystemMenu();
    // The window's menu gets a separator and About at its end. The application's menu loses
    // Restore and Move and has About at its front.
    TrimMainSystemMenu(window, application, true, kAboutCommand);
    EXPECT_EQ(MenuTexts(window), texts({"&Restore", "&Move", "&Size", "Mi&nimize", "Ma&ximize", "-", "&Close",
                                        "-", "&About..."}));
    EXPECT_EQ(window.back().command, 2024);
    EXPECT_EQ(MenuTexts(application), texts({"&About...", "&Size", "Mi&nimize", "Ma&ximize", "-", "&Close"}));
}

TEST(SystemMenu, MainWindowWithoutItems) {
    tSystemMenu window = StandardSystemMenu(), application = StandardSystemMenu();
    // The 7 is there to differ from 2024: the window's About item keeps its own number whatever
    // command is passed. With false, Restore, Size and Maximize go.
    TrimMainSystemMenu(window, application, false, 7);
    EXPECT_EQ(MenuTexts(window), texts({"&Move", "Mi&nimize", "-", "&Close", "-", "&About..."}));
    EXPECT_EQ(window.back().command, 2024); // always 2024
}

TEST(SystemMenu, DialogsAndTheApplicationMenuLosingOneMoreEachTime) {
    tSystemMenu application = StandardSystemMenu();
    tSystemMenu main = StandardSystemMenu();
    // This call only brings the application's menu to its state after the main window: About
    // first, then Size.
    TrimMainSystemMenu(main, application, true, kAboutCommand);

    tSystemMenu sized = StandardSystemMenu();
    // Each dialog shortens the shared application menu by the item behind About, here Size and at
    // the next call Minimize. The result therefore depends on how many dialogs came before.
    TrimDialogSystemMenu(sized, application, true, kAboutCommand);
    EXPECT_EQ(MenuTexts(sized), texts({"&Move", "&Size", "&Close", "-", "&About..."}));
    EXPECT_EQ(MenuTexts(application), texts({"&About...", "Mi&nimize", "Ma&ximize", "-", "&Close"}));

    tSystemMenu fixed = StandardSystemMenu();
    TrimDialogSystemMenu(fixed, application, false, kAboutCommand);
    EXPECT_EQ(MenuTexts(fixed), texts({"&Move", "&Close", "-", "&About..."}));
    EXPECT_EQ(MenuTexts(application), texts({"&About...", "Ma&ximize", "-", "&Close"}));
}

TEST(SystemMenu, WithoutAboutTheApplicationMenuLosesThreeItems) {
    tSystemMenu window = StandardSystemMenu(), application = StandardSystemMenu();
    // A command of 0 means no About: the window's menu gets neither separator nor item, and
    // Restore, Move and Size leave the application's menu with nothing put in their place.
    TrimDialogSystemMenu(window, application, false, 0);
    EXPECT_EQ(MenuTexts(window), texts({"&Move", "&Close"}));
    EXPECT_EQ(MenuTexts(application), texts({"Mi&nimize", "Ma&ximize", "-", "&Close"}));
    tSystemMenu empty;
    DeleteMenuItemAt(empty, 0); // nothing there: nothing happens
    // Two items are left, so position 5 lies past the end and the size stays 2.
    DeleteMenuItemAt(window, 5);
    EXPECT_EQ(window.size(), 2u);
}

} // namespace
