/*
 * Checks the about window in two layers. The first tests call the motion functions with made-up
 * frames, so that start, entrance and exit rectangles are compared as plain data with no window on
 * the screen; one more checks the caption text. The fixture's tests then drive real TfrmAbout
 * windows: they wait for the entrance, click, press keys or close, and look at texts, geometry,
 * opened links and recorded boxes. The fixture sets process-wide state before each test, and its
 * centre() uses the functions of the first layer to tell where a window must come to rest.
 */
#include "common/Shell.h"
#include "common/SystemInfo.h"
#include "common/TavoType.h"
#include "controls/TavoCaptionBar.h"
#include "controls/TavoHoverControls.h"
#include "controls/WindowHelpers.h"
#include "dialogs/AboutMotion.h"
#include "dialogs/TfrmAbout.h"
#include "settings/LangText.h"

#include "support/RecordingMessages.h"
#include "support/UrlCatcher.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QLocale>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

namespace {

using TavoAbout::tAboutFrame;

// A small screen and window, so that every sequence is short enough to write out: the target
// is (100, 70) and SlideStepX is round(100 / 70 x 50) = 71.
tAboutFrame smallFrame() {
    // The target centres the client size, not the window: (240 - 40) / 2 = 100 and (160 - 20) / 2
    // = 70. The screen is 20 higher than the work area, so the exit test can tell which of the two
    // heights ends the slide.
    tAboutFrame frame;
    frame.workArea = QRect(0, 0, 240, 160);
    frame.screenHeight = 180;
    frame.window = QSize(44, 30);
    frame.client = QSize(40, 20);
    frame.minimum = QSize(12, 10);
    return frame;
}

// The default size is the window of smallFrame(), since a slide moves the window without resizing
// it. A frame with another window size has to pass its own.
std::vector<QRect> at(std::initializer_list<QPoint> points, QSize size = QSize(44, 30)) {
    std::vector<QRect> rects;
    for (const QPoint& p : points)
        rects.emplace_back(p, size);
    return rects;
}

TEST(AboutMotion, VariantFromTheSecondAndTheStepsOfTheSlides) {
    for (auto [second, variant] : {std::pair{0, 0}, {9, 9}, {10, 0}, {37, 7}, {59, 9}})
        EXPECT_EQ(TavoAbout::VariantOfSecond(second), variant) << second;
    // The horizontal step is x / y x 50, rounded, so a diagonal slide covers both distances at
    // about the same pace: 272 / 260 x 50 = 52.3 gives 52. A y of 0 cannot divide and gives the
    // plain 50, while 1 / 200 x 50 = 0.25 would round to 0 and is raised to 1.
    struct {
        QPoint target;
        int stepX;
    } const rows[] = {
        {{272, 260}, 52}, {{100, 70}, 71}, {{100, 0}, 50}, // the target at the top: 45 degrees
        {{0, 260}, 1}, // never still, or the horizontal slides would not arrive
        {{1, 200}, 1},
    };
    for (const auto& row : rows)
        EXPECT_EQ(TavoAbout::SlideStepXOf(row.target, 50), row.stepX)
            << row.target.x() << ',' << row.target.y();
}

TEST(AboutMotion, StartOfEachVariant) {
    // A screen of 1000 x 700, the window as designed: client 456 x 179 under a caption of 24.
    tAboutFrame frame;
    frame.workArea = QRect(0, 0, 1000, 700);
    frame.screenHeight = 740;
    frame.window = QSize(460, 207);
    frame.client = QSize(456, 179);
    frame.minimum = QSize(112, 28);
    EXPECT_EQ(TavoAbout::TargetOf(frame), QPoint(272, 260)); // centres the client size
    const QSize w(460, 207);
    // The row's index is the variant, so the order matters. The slides start just outside the work
    // area: at 1000 or 700 past the right or bottom edge, at minus the window's own width or
    // height on the other sides. Row 0 is 207 - 179 + 1 = 29 high, and the last row stands at
    // (1000 - 112) / 2 = 444 and (700 - 28) / 2 = 336.
    const QRect starts[] = {
        {QPoint(272, 260), QSize(460, 29)}, // a client height of one pixel
        {QPoint(272, -207), w},
        {QPoint(1000, -207), w},
        {QPoint(1000, 260), w},
        {QPoint(1000, 700), w},
        {QPoint(272, 700), w},
        {QPoint(-460, 700), w},
        {QPoint(-460, 260), w},
        {QPoint(-460, -207), w},
        {QPoint(444, 336), QSize(112, 28)}, // the smallest window, centred
    };
    for (int variant = 0; variant < TavoAbout::kVariantCount; ++variant)
        EXPECT_EQ(TavoAbout::StartGeometry(variant, frame), starts[variant]) << variant;
}

TEST(AboutMotion, EntranceOfEachVariant) {
    const tAboutFrame frame = smallFrame();
    // On the diagonals the vertical distance decides the end. Variant 2 is already past x = 100 at
    // 98 but goes on, because y has only reached 70; variant 6 would come to (98, 60), which
    // passes 70, and so lands on the target although x has not passed it.
    struct {
        int variant;
        std::vector<QRect> steps;
    } const rows[] = {
        // Only a step that would pass the target ends a slide, so one landing exactly on it is
        // followed by one more onto it.
        {1, at({{100, 20}, {100, 70}, {100, 70}})},
        {2, at({{169, 20}, {98, 70}, {100, 70}})},
        {3, at({{169, 70}, {100, 70}})},
        {4, at({{169, 110}, {100, 70}})},
        {5, at({{100, 110}, {100, 70}})},
        {6, at({{27, 110}, {100, 70}})},
        {7, at({{27, 70}, {98, 70}, {100, 70}})},
        {8, at({{27, 20}, {98, 70}, {100, 70}})},
        // Centred for its size, then 7 wider (round(44 / 30 x 5)) and 5 higher; the step that
        // would pass the designed size gives it that size, centred.
        {9, {{114, 75, 19, 15}, {110, 72, 26, 20}, {107, 70, 33, 25}, {103, 67, 40, 30}, {98, 65, 44, 30}}},
    };
    // The start is not one of the expected steps of a slide: variant 1 starts at y = -30 and its
    // first step is 20. In variant 9 each position is centred for the size before the growth, so
    // 19 x 15 still stands at (114, 75), the place of 12 x 10.
    for (const auto& row : rows)
        EXPECT_EQ(TavoAbout::EntranceSteps(row.variant, TavoAbout::StartGeometry(row.variant, frame), frame),
                  row.steps)
            << row.variant;

    // Variant 0 grows the client height from one pixel to 20, a pixel at a time, where it stands.
    const std::vector<QRect> grow = TavoAbout::EntranceSteps(0, TavoAbout::StartGeometry(0, frame), frame);
    // Here the first element is the start itself: the frame takes 30 - 20 = 10 pixels, so the
    // heights run from 11 to 30, which makes 20 steps.
    ASSERT_EQ(grow.size(), 20u);
    for (std::size_t i = 0; i < grow.size(); ++i)
        EXPECT_EQ(grow[i], QRect(100, 70, 44, 11 + int(i))) << i;
}

TEST(AboutMotion, AnotherActivationEndsAtOnceOrGlidesBack) {
    const tAboutFrame frame = smallFrame();
    // A window already at rest still gets one step, never an empty list, which is what lets
    // centre() take the last element.
    EXPECT_EQ(TavoAbout::EntranceSteps(1, QRect(100, 70, 44, 30), frame), at({{100, 70}}));
    EXPECT_EQ(TavoAbout::EntranceSteps(0, QRect(100, 70, 44, 30), frame), at({{100, 70}}));
    // Variant 3 moves to the left. From x = 20 the next step is already beyond the target and
    // lands on it at once; from 300 it takes 229 and 158, and 87 would pass 100.
    EXPECT_EQ(TavoAbout::EntranceSteps(3, QRect(20, 70, 44, 30), frame), at({{100, 70}}));
    EXPECT_EQ(TavoAbout::EntranceSteps(3, QRect(300, 70, 44, 30), frame),
              at({{229, 70}, {158, 70}, {100, 70}}));
    EXPECT_EQ(TavoAbout::EntranceSteps(9, QRect(98, 65, 44, 30), frame),
              (std::vector<QRect>{{98, 65, 44, 30}}));

    // A work area no taller than the window: the target is at the top and the slide still arrives.
    tAboutFrame flat = frame;
    // The target's y becomes (20 - 20) / 2 = 0, so the horizontal step falls back to 50: 240, 190,
    // 140, and then 90 would pass 100.
    flat.workArea = QRect(0, 0, 240, 20);
    const QRect start = TavoAbout::StartGeometry(3, flat);
    EXPECT_EQ(start.topLeft(), QPoint(240, 0));
    EXPECT_EQ(TavoAbout::EntranceSteps(3, start, flat), at({{190, 0}, {140, 0}, {100, 0}}));
}

TEST(AboutMotion, ExitShrinksOrSlidesOffTheScreen) {
    const tAboutFrame frame = smallFrame();
    // The slide out goes straight down by 50, whichever way the window came in, until its top is
    // past the screen's height of 180. 170 is below the work area but not yet off the screen, so
    // 220 follows.
    for (int variant = 1; variant < TavoAbout::kVariantCount; ++variant)
        EXPECT_EQ(TavoAbout::ExitSteps(variant, QRect(100, 70, 44, 30), frame),
                  at({{100, 120}, {100, 170}, {100, 220}}))
            << variant;
    // The reverse of the growth: from the full 30 down to 11, where one pixel of client height is
    // left.
    const std::vector<QRect> shrink = TavoAbout::ExitSteps(0, QRect(100, 70, 44, 30), frame);
    ASSERT_EQ(shrink.size(), 20u);
    for (std::size_t i = 0; i < shrink.size(); ++i)
        EXPECT_EQ(shrink[i], QRect(100, 70, 44, 30 - int(i))) << i;
}

TEST(AboutCaption, ExecutableNameWithoutItsExtension) {
    // Only the last extension goes, and a dot in a folder's name does not count:
    // "/opt/a.b/my.tool.bin" keeps "my.tool".
    const std::pair<const char*, const char*> rows[] = {
        {"/usr/bin/ornalis", " About for \u00ABornalis\u00BB ..."},
        {"C:/Tools/Ornalis.exe", " About for \u00ABOrnalis\u00BB ..."},
        {"/opt/a.b/my.tool.bin", " About for \u00ABmy.tool\u00BB ..."},
    };
    for (const auto& [path, caption] : rows)
        EXPECT_EQ(TavoAbout::AboutCaption(QString::fromUtf8(path)), QString::fromUtf8(caption)) << path;
}

class AboutWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // Without a pause between the steps the animations run as fast as events are handled.
        // Pause, language and program name are static, so they have to be set before a test makes
        // its window.
        TfrmAbout::setStepPauseMs(0);
        TavoLanguage::setLanguageIndex(1); // its texts stay English
        TavoType::ProgramName = QStringLiteral("Ornalis");
    }
    void TearDown() override {
        // The statics outlive the test, and AboutProc may hold a reference to one of its local
        // variables.
        TavoLanguage::setLanguageIndex(0);
        TavoType::AboutProc = nullptr;
        TfrmAbout::setVariantOverride(-1);
    }

    // Where the window's entrance ends.
    static QRect centre(const TfrmAbout& window) {
        const tAboutFrame& frame = window.frame();
        return TavoAbout::EntranceSteps(window.variant(), TavoAbout::StartGeometry(window.variant(), frame),
                                        frame)
            .back();
    }

    // Shows the window and waits until its entrance has ended.
    static bool entered(TfrmAbout& window) {
        window.show();
        // Both conditions are needed: a window that has not begun to move is not animating either,
        // and only the geometry tells it from one that has arrived. After ten seconds the wait
        // gives up and returns false.
        return QTest::qWaitFor([&] { return !window.animating() && window.geometry() == centre(window); },
                               10000);
    }

    // A member, so that it outlives the windows the tests make as local variables.
    RecordingMessages messages;
};

TEST_F(AboutWindow, ControlsAndTextsInEnglish) {
    TfrmAbout window(QStringLiteral("3.1"), QStringLiteral("2010-2012"), messages, 3, 2400);
    ASSERT_TRUE(entered(window));

    EXPECT_EQ(window.captionBar()->caption(), QStringLiteral(" About for \u00ABdialogs_tests\u00BB ..."));
    EXPECT_EQ(TavoUnit::MenuTexts(window.captionBar()->systemMenu()),
              QStringList({QStringLiteral("&Move"), QStringLiteral("-"), QStringLiteral("&Close")}));
    EXPECT_EQ(window.lblTitle()->text(), QStringLiteral("Ornalis"));
    EXPECT_EQ(window.lblVersion()->text(), QStringLiteral("3.1"));
    EXPECT_EQ(window.lblVM()->text(), QStringLiteral("v.m"));
    EXPECT_LT(window.lblVM()->geometry().right(), window.lblVersion()->x()); // "v.m" stands before it
    EXPECT_TRUE(window.lblCopyright()->text().contains(QStringLiteral("2010-2012")));
    EXPECT_FALSE(window.lblTelephone()->text().isEmpty());
    EXPECT_FALSE(window.lblLicense()->text().isEmpty());
    EXPECT_EQ(window.btnClose()->text(), QStringLiteral("Close"));
    EXPECT_EQ(window.btnClose()->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(window.lblCopyright()->toolTip(), QStringLiteral(" open \u00ABmain home page\u00BB "));
    EXPECT_EQ(window.lblTelephone()->toolTip(), QStringLiteral(" come in contact "));
    EXPECT_EQ(window.btnClose()->toolTip(), QStringLiteral(" close application "));

    const TavoUnit::tSystemInfo info = TavoUnit::ReadSystemInfo();
    EXPECT_EQ(window.lblWindows()->text(),
              info.systemName + QStringLiteral("   (") + info.kernelRelease + QLatin1Char(')'));
    // The 2400 given to the constructor must come out as 2.40 GHz, with the decimal sign of the
    // current locale; the expected text therefore uses the same locale.
    const QLocale locale;
    EXPECT_EQ(window.lblInfo()->text(),
              TavoUnit::ProcessorLine(info.processorName, info.coprocessor, info.processorCount, 2400,
                                      TavoUnit::MemoryText(info.totalMemory, locale), locale));
    EXPECT_TRUE(window.lblInfo()->text().contains(QStringLiteral("CPU, ") + locale.toString(2.4, 'f', 2) +
                                                  QStringLiteral(" GHz, ")));

    // The copyright line stands in the middle of its panel.
    const int free = window.pnlCopyright()->width() - window.lblCopyright()->width();
    EXPECT_EQ(window.lblDisp()->width(), free / 2);
    EXPECT_EQ(window.lblCopyright()->x(), free / 2);
}

TEST_F(AboutWindow, EscCloseAndTheSystemMenuCloseAfterTheExit) {
    const std::function<void(TfrmAbout&)> ways[] = {
        [](TfrmAbout& w) { QTest::keyClick(&w, Qt::Key_Escape); },
        [](TfrmAbout& w) { QTest::mouseClick(w.btnClose(), Qt::LeftButton); },
        [](TfrmAbout& w) { w.captionBar()->runCommand(TavoUnit::scClose); },
    };
    // Each pair of variant and way gets a fresh window. The checks follow the closing call
    // directly, without a wait, so the whole exit has to be over when that call returns.
    for (int variant : {0, 5, 9})
        for (std::size_t way = 0; way < std::size(ways); ++way) {
            TfrmAbout window(QStringLiteral("3.1"), QStringLiteral("2010-2012"), messages, variant, 2400);
            ASSERT_TRUE(entered(window)) << variant << ' ' << way;
            ways[way](window);
            EXPECT_FALSE(window.isVisible()) << variant << ' ' << way;
            EXPECT_EQ(window.result(), QDialog::Rejected);
            const TavoAbout::tAboutFrame& frame = window.frame();
            if (variant == 0)
                EXPECT_EQ(window.height(), frame.window.height() - frame.client.height() + 1) << way;
            else
                EXPECT_GE(window.y(), frame.screenHeight) << variant << ' ' << way;
        }
}

TEST_F(AboutWindow, ClosingDuringTheEntranceStopsItAndLeaves) {
    TfrmAbout window(QStringLiteral("3.1"), QStringLiteral("2010-2012"), messages, 1, 2400);
    // Closed at the third step of the slide down.
    struct Closer : QObject {
        TfrmAbout& window;
        int moves = 0;
        explicit Closer(TfrmAbout& w) : window(w) {}
        bool eventFilter(QObject*, QEvent* event) override {
            // Counts only the moves of the animation and fires once, at exactly the third. The
            // reject is queued, so it runs from the event loop and not inside the delivery of the
            // move event itself.
            if (event->type() == QEvent::Move && window.animating() && ++moves == 3)
                QMetaObject::invokeMethod(&window, &QDialog::reject, Qt::QueuedConnection);
            return false;
        }
    } closer(window);
    window.installEventFilter(&closer);
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 10000));
    // Lets events still waiting run, so that a leftover step of the entrance would show in the
    // position checked next.
    QTest::qWait(0);
    EXPECT_GE(window.y(), window.frame().screenHeight); // the exit ran, and the entrance did not go on
    EXPECT_FALSE(window.animating());
}

TEST_F(AboutWindow, LinksGoToTheDesktopAndAFailureShowsItsBox) {
    TfrmAbout window(QStringLiteral("3.1"), QStringLiteral("2010-2012"), messages, 7, 2400);
    ASSERT_TRUE(entered(window));
    {
        // The catchers live only in this block; after it the click on the same label meets the
        // tests' own opener. The mail's subject is the program name from SetUp().
        UrlCatcher web("https");
        UrlCatcher mail("mailto");
        QTest::mouseClick(window.lblCopyright(), Qt::LeftButton);
        QTest::mouseClick(window.lblTelephone(), Qt::LeftButton);
        ASSERT_EQ(web.opened.size(), 1);
        EXPECT_EQ(web.opened[0], QUrl(TavoAbout::WebPage()));
        ASSERT_EQ(mail.opened.size(), 1);
        EXPECT_EQ(mail.opened[0].toString(),
                  QStringLiteral("mailto:") + TavoAbout::MailAddress() + QStringLiteral("?subject=Ornalis"));
        EXPECT_TRUE(messages.systemBoxes.empty());
    }
    // The tests' opener takes nothing, like a desktop without a browser.
    QTest::mouseClick(window.lblCopyright(), Qt::LeftButton);
    ASSERT_EQ(messages.systemBoxes.size(), 1u);
    EXPECT_EQ(messages.systemBoxes[0].text, TavoUnit::OpenFailureText());
    EXPECT_TRUE(window.isVisible());
}

TEST_F(AboutWindow, F1AndADoubleClickOnTheCaptionOpenNoOtherAbout) {
    int abouts = 0;
    TavoType::AboutProc = [&abouts] {
        ++abouts;
    };
    TfrmAbout window(QStringLiteral("3.1"), QStringLiteral("2010-2012"), messages, 5, 2400);
    ASSERT_TRUE(entered(window));
    QTest::keyClick(&window, Qt::Key_F1);
    QTest::mouseDClick(window.captionBar(), Qt::LeftButton, {}, QPoint(200, 10));
    EXPECT_EQ(abouts, 0);
    EXPECT_TRUE(window.isVisible());
}

TEST_F(AboutWindow, ShowAboutWindowMeasuresThenShowsModallyAndFreesTheWindow) {
    TfrmAbout::setVariantOverride(8);
    bool seen = false;
    QTimer poll;
    // ShowAboutWindow() blocks in its own event loop, so the checks and the closing key must come
    // from a timer started before it. The timer stops before Esc is sent, or a later tick could
    // repeat the checks during the exit.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* window = qobject_cast<TfrmAbout*>(QApplication::activeModalWidget());
        if (!window || window->animating() || window->geometry() != centre(*window))
            return;
        poll.stop();
        seen = true;
        EXPECT_EQ(window->variant(), 8);
        EXPECT_EQ(window->parentWidget(), nullptr);
        // The clock was measured before the window was made.
        EXPECT_FALSE(
            window->lblInfo()->text().contains(QStringLiteral("CPU, ") + QLocale().toString(0.0, 'f', 2)))
            << window->lblInfo()->text().toStdString();
        QTest::keyClick(window, Qt::Key_Escape);
    });
    poll.start(10);
    TavoAbout::ShowAboutWindow(QStringLiteral("3.1"), QStringLiteral("2010-2012"), messages);
    EXPECT_TRUE(seen);
    // A deleteLater() waits for the event loop; sending the deferred deletes here carries it out
    // before the search for a remaining window.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<TfrmAbout*>(w), nullptr);
}

} // namespace
