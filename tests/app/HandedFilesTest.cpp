// A burst of files handed over by other copies: what reaches the window, and how many boxes.
#include "app/HandedFiles.h"

#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A window reduced to the states and calls that tHandedFiles asks for. The hooks capture this
// object and read its fields at each call, so a test can change a state midway. It must outlive
// the tHandedFiles that holds them, and is therefore declared before it.
struct FakeWindow {
    bool closing = false, modal = false, busy = false;
    int refusals = 0;
    QStringList opened;
    std::function<void()> duringRefusal;

    tHandedFiles::tWindow hooks() {
        return {
            .closing = [this] { return closing; },
            .modalOpen = [this] { return modal; },
            .busy = [this] { return busy; },
            .refuse =
                [this] {
                    ++refusals;
                    if (duringRefusal)
                        duringRefusal(); // the box is up: its loop turns
                },
            .open = [this](const QString& path) { opened << path; },
        };
    }
};

QString Nth(int i) {
    return QStringLiteral("/pictures/%1.png").arg(i);
}

TEST(HandedFiles, ABurstWhileBusyIsRefusedWithOneBox) {
    FakeWindow window;
    window.busy = true;
    tHandedFiles files(window.hooks());
    // More requests come while the refusal's box is up.
    window.duringRefusal = [&] {
        // These ten arrive while the first refusal is still running, and the wait lets the retry
        // time pass inside it. A second refusal from here would raise the count above 1.
        for (int i = 10; i < 20; ++i)
            files.hand(Nth(i));
        QTest::qWait(2 * tHandedFiles::kRetryMs);
    };
    for (int i = 0; i < 10; ++i)
        files.hand(Nth(i));
    // Leaves time after the refusal has returned for a late second box or a late opening to show
    // itself.
    QTest::qWait(4 * tHandedFiles::kRetryMs);
    EXPECT_EQ(window.refusals, 1);
    EXPECT_TRUE(window.opened.isEmpty());

    // Once the work is done a file handed over opens as usual.
    window.busy = false;
    files.hand(Nth(30));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.opened.isEmpty(); }, 10000));
    EXPECT_EQ(window.opened, QStringList{Nth(30)});
}

TEST(HandedFiles, WhileADialogIsOpenOnlyTheNewestWaitsAndOpensAfterIt) {
    FakeWindow window;
    window.modal = true;
    tHandedFiles files(window.hooks());
    for (int i = 0; i < 20; ++i) {
        files.hand(Nth(i));
        // The short pause turns the event loop between files, so they arrive one by one and not as
        // a single burst.
        QTest::qWait(5);
    }
    QTest::qWait(2 * tHandedFiles::kRetryMs);
    EXPECT_TRUE(window.opened.isEmpty());
    window.modal = false;
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.opened.isEmpty(); }, 10000));
    // Waits on after the first opening, so that an older file still queued would be caught; of the
    // files 0 to 19, just 19 may open.
    QTest::qWait(2 * tHandedFiles::kRetryMs);
    EXPECT_EQ(window.opened, QStringList{Nth(19)});
    EXPECT_EQ(window.refusals, 0);
}

TEST(HandedFiles, AClosingWindowTakesNothing) {
    FakeWindow window;
    window.closing = true;
    tHandedFiles files(window.hooks());
    // The file is dropped silently: neither opened nor answered with a refusal.
    files.hand(Nth(1));
    QTest::qWait(2 * tHandedFiles::kRetryMs);
    EXPECT_TRUE(window.opened.isEmpty());
    EXPECT_EQ(window.refusals, 0);
}

} // namespace
