// A second copy's file reaching the running one: the request in the user's runtime folder, the
// path made absolute on the way, and no copy listening told apart from one that took the file.
#include "app/OpenRequests.h"

#include "support/TempFolder.h"

#include <QDir>
#include <QTest>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

namespace {

TEST(OpenRequests, AFileHandedOverArrivesAbsoluteAndIsTaken) {
    TempFolder folder;
    // Nobody listens (within the time given): the second copy shows its own window instead.
    EXPECT_FALSE(HandToRunningCopy(folder.path(), QStringLiteral("a.png"), 500));

    bool accepting = true;
    tOpenRequests requests([&] { return accepting; });
    ASSERT_TRUE(requests.listen(folder.path()));
    QStringList received;
    QObject::connect(&requests, &tOpenRequests::openRequested,
                     [&](const QString& path) { received << path; });

    const QStringList handed{QStringLiteral("relative/пейзаж 1.png"), QStringLiteral("/abs/a\nb.jpg")};
    for (const QString& path : handed) {
        // The sender waits for the answer, which the listener gives from this thread's events.
        std::atomic<int> taken{-1};
        std::thread sender([&] { taken = HandToRunningCopy(folder.path(), path, 20000) ? 1 : 0; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return taken != -1; }, 30000));
        sender.join();
        EXPECT_EQ(taken, 1) << path.toStdString();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() == 2; }, 10000));
    EXPECT_EQ(received[0], QDir::current().absoluteFilePath(handed[0]));
    EXPECT_EQ(received[1], handed[1]);

    // A window that takes no file (it is closing) gives no answer: the file is not reported taken.
    accepting = false;
    std::atomic<int> refused{-1};
    std::thread sender(
        [&] { refused = HandToRunningCopy(folder.path(), QStringLiteral("/c.png"), 20000) ? 1 : 0; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return refused != -1; }, 30000));
    sender.join();
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(received.size(), 2);

    // A copy that ended leaves its socket behind: the next first copy listens all the same.
    tOpenRequests next({});
    EXPECT_TRUE(next.listen(folder.path()));
}

} // namespace
