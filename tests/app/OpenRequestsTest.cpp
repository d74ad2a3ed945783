// A second copy's file reaching the running one: the request in the user's runtime folder, the
// path made absolute on the way, and no copy listening told apart from one that took the file.
#include "app/OpenRequests.h"

#include "support/ResourceLimits.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QTest>

#include <QDirIterator>
#include <QFile>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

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

// A client as a hostile or broken program would be one: a socket that connects and then says
// nothing (non-blocking, so that a full queue never stalls the test).
int ConnectIdle(const QString& folder) {
    const QByteArray name = QFile::encodeName(QDir(folder).filePath(QStringLiteral("ornalis.open")));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    while (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if (errno != EAGAIN) {
            ::close(fd);
            return -1;
        }
        QTest::qWait(5); // the queue is full: the listener takes some first
    }
    return fd;
}

int OpenDescriptors() {
    int count = 0;
    for (QDirIterator it(QStringLiteral("/proc/self/fd"), QDir::Files | QDir::System); it.hasNext();
         it.next())
        ++count;
    return count;
}

bool HandedInAThread(const QString& folder, const QString& path) {
    std::atomic<int> taken{-1};
    std::thread sender([&] { taken = HandToRunningCopy(folder, path, 20000) ? 1 : 0; });
    const bool answered = QTest::qWaitFor([&] { return taken != -1; }, 30000);
    sender.join();
    return answered && taken == 1;
}

// A copy listening in a folder of its own, and the files it was handed.
class Listening : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(requests.listen(folder.path()));
        QObject::connect(&requests, &tOpenRequests::openRequested,
                         [this](const QString& path) { received << path; });
    }
    TempFolder folder;
    tOpenRequests requests{{}};
    QStringList received;
};

// Clients that connect and say nothing are dropped after a few seconds, and a flood of them is
// held to a few open at once: a real request still gets through, and the program's descriptors
// do not run out (which once shut the listening socket for good).
TEST_F(Listening, IdleClientsAreDroppedAndNeverCrowdOutARequest) {

    const int lone = ConnectIdle(folder.path());
    ASSERT_GE(lone, 0);
    char byte = 0;
    EXPECT_TRUE(QTest::qWaitFor([&] { return ::read(lone, &byte, 1) == 0; }, tOpenRequests::kIdleMs + 20000))
        << "an idle client was never dropped";
    ::close(lone);

    const int before = OpenDescriptors();
    std::vector<int> flood;
    for (int i = 0; i < 200; ++i) {
        flood.push_back(ConnectIdle(folder.path()));
        ASSERT_GE(flood.back(), 0) << i;
    }
    QTest::qWait(100);
    // The test's own 200 ends, and no more than the listener's few open clients on its side.
    EXPECT_LE(OpenDescriptors(), before + 200 + tOpenRequests::kMaxClients + 4);
    EXPECT_TRUE(HandedInAThread(folder.path(), QStringLiteral("/flooded.png")));
    for (const int fd : flood)
        ::close(fd);
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() == 1; }, 10000));
    EXPECT_EQ(received[0], QStringLiteral("/flooded.png"));
}

// Taking a client can fail for a moment (no descriptor left in the process): the client waits,
// and is served once descriptors are to be had again.
TEST_F(Listening, AFailedAcceptLeavesTheSocketListening) {
    if (TestLimits::kSanitized)
        GTEST_SKIP()
            << "the sanitizers need descriptors of their own to check memory: the normal build runs this";
    const int waiting = ConnectIdle(folder.path());
    ASSERT_GE(waiting, 0);
    const QByteArray request("/later.png", 11); // with its NUL
    ASSERT_EQ(::write(waiting, request.constData(), std::size_t(request.size())), request.size());

    // The lowest free descriptor becomes the limit: the next accept finds none.
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old), 0);
    const int lowestFree = ::dup(0);
    ASSERT_GE(lowestFree, 0);
    ::close(lowestFree);
    rlimit low = old;
    low.rlim_cur = rlim_t(lowestFree);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    QTest::qWait(300);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &old), 0);
    EXPECT_TRUE(received.isEmpty());

    EXPECT_TRUE(QTest::qWaitFor([&] { return received.size() == 1; }, 20000))
        << "the socket stopped listening";
    ::close(waiting);
    EXPECT_TRUE(HandedInAThread(folder.path(), QStringLiteral("/next.png")));
}

} // namespace
