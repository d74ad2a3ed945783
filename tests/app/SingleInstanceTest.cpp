/*
 * Checks how a named lock keeps a program to one running copy, and how the folder for that lock is
 * chosen. The first tests call Acquire with names, sizes and folders and compare its answer, once
 * with a forked child as the holder. The last two steer RuntimeFolder through environment
 * variables, then look at the mode of the folder it returns. Each test has a TempFolder of its
 * own, so a lock still held by one test can't be met by another.
 */
#include "app/SingleInstance.h"

#include "support/TempFolder.h"

#include <QFile>
#include <QSysInfo>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using SingleInstance::tInstanceCheck;

TEST(SingleInstance, SecondHolderIsToldAnotherCopyRuns) {
    TempFolder folder;
    EXPECT_EQ(SingleInstance::Acquire(QStringLiteral("Lock_A"), 32, folder.path()), tInstanceCheck::First);
    // The first lock is still held, so a second request gets AlreadyRunning even within one
    // process. The spaces round the name don't count: "  Lock_A  " and "Lock_A" are the same lock.
    EXPECT_EQ(SingleInstance::Acquire(QStringLiteral("  Lock_A  "), 32, folder.path()),
              tInstanceCheck::AlreadyRunning);
    EXPECT_EQ(SingleInstance::Acquire(QStringLiteral("Lock_B"), 32, folder.path()), tInstanceCheck::First);
}

TEST(SingleInstance, BadParametersAndImpossibleLocks) {
    TempFolder folder;
    // A name of nothing but spaces is trimmed to an empty one and refused.
    EXPECT_EQ(SingleInstance::Acquire(QStringLiteral("   "), 32, folder.path()),
              tInstanceCheck::IncorrectParameter);
    EXPECT_EQ(SingleInstance::Acquire(QStringLiteral("X"), 0, folder.path()),
              tInstanceCheck::IncorrectParameter);
    // A regular file stands where the folder should be, so no lock can be made inside it. That is
    // AllocationFailed, not a wrong parameter, and so is a null folder.
    const QString file = folder.write(QStringLiteral("plain"), "x");
    EXPECT_EQ(SingleInstance::Acquire(QStringLiteral("X"), 32, file), tInstanceCheck::AllocationFailed);
    EXPECT_EQ(SingleInstance::Acquire(QStringLiteral("X"), 32, QString()), tInstanceCheck::AllocationFailed);
}

TEST(SingleInstance, AKilledHolderNeverBlocksTheNextStart) {
    TempFolder folder;
    // The child sends one byte once it has tried for the lock. The parent's read blocks until
    // then, so its own attempt can't come before the child's.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const bool first =
            SingleInstance::Acquire(QStringLiteral("Lock_K"), 32, folder.path()) == tInstanceCheck::First;
        // After the answer the child sleeps in pause with the lock held, until the signal ends it.
        // It must not return from here, or it would go on running the tests as a second copy of
        // the parent.
        const char answer = first ? '1' : '0';
        (void)!::write(ready[1], &answer, 1);
        ::pause();
        ::_exit(0);
    }
    char answer = 0;
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    ASSERT_EQ(answer, '1');
    EXPECT_EQ(SingleInstance::Acquire(QStringLiteral("Lock_K"), 32, folder.path()),
              tInstanceCheck::AlreadyRunning);

    ::kill(child, SIGKILL);
    // kill returns before the child is gone. Waiting for it makes sure the system has closed what
    // it held, so the next Acquire doesn't race with its end.
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(SingleInstance::Acquire(QStringLiteral("Lock_K"), 32, folder.path()), tInstanceCheck::First);
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST(SingleInstance, RuntimeFolderMustBePrivate) {
    TempFolder folder;
    const QString shared = folder.path(QStringLiteral("shared"));
    ASSERT_EQ(::mkdir(QFile::encodeName(shared).constData(), 0777), 0);
    // mkdir's mode is cut by the umask (0777 becomes 0755 under 022), so chmod sets the open mode
    // for certain.
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0777), 0);
    const QString own = folder.path(QStringLiteral("own"));
    ASSERT_EQ(::mkdir(QFile::encodeName(own).constData(), 0700), 0);

    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", own.toUtf8());
    EXPECT_EQ(SingleInstance::RuntimeFolder(), own);
    qputenv("XDG_RUNTIME_DIR", shared.toUtf8()); // anyone could plant a lock there
    const QString fallback = SingleInstance::RuntimeFolder();
    EXPECT_NE(fallback, shared);
    EXPECT_FALSE(fallback.isEmpty());
    struct stat st {};
    // The fallback must already exist on return, be open to its owner alone and belong to this
    // user.
    ASSERT_EQ(::stat(QFile::encodeName(fallback).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, ::getuid());
    qputenv("XDG_RUNTIME_DIR", saved);
}

// Without a runtime folder of the session's (cron, su, ssh), the fallback is in the user's own
// cache folder: a folder in the shared temporary folder under the name the program would pick,
// made first by someone else, no longer stops the program.
TEST(SingleInstance, WithoutARuntimeFolderTheUsersCacheServes) {
    TempFolder folder;
    const QString shared = folder.path(QStringLiteral("tmp"));
    ASSERT_EQ(::mkdir(QFile::encodeName(shared).constData(), 01777), 0);
    // Another user's folder under the name the temporary-folder fallback used.
    const QString planted = shared + QStringLiteral("/ornalis-") + QString::number(::getuid());
    ASSERT_EQ(::mkdir(QFile::encodeName(planted).constData(), 0777), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(planted).constData(), 0777), 0);

    // All three variables steer the choice, so all are saved before the first is changed.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR"), tmp = qgetenv("TMPDIR"),
                     cache = qgetenv("XDG_CACHE_HOME");
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", shared.toUtf8());
    // The cache folder doesn't exist yet: RuntimeFolder has to make the whole path, down to the
    // run- folder that carries the host's name.
    qputenv("XDG_CACHE_HOME", folder.path(QStringLiteral("cache")).toUtf8());
    const QString chosen = SingleInstance::RuntimeFolder();
    EXPECT_EQ(chosen, folder.path(QStringLiteral("cache/ornalis/run-")) + QSysInfo::machineHostName());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(chosen).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(SingleInstance::Acquire(QStringLiteral("Lock_C"), 32, chosen), tInstanceCheck::First);

    // A home of no use (its cache a file): the first folder in the temporary folder that is the
    // user's own, past the one another user made.
    folder.write(QStringLiteral("blocked"), "a file, not a folder");
    qputenv("XDG_CACHE_HOME", folder.path(QStringLiteral("blocked")).toUtf8());
    const QString last = SingleInstance::RuntimeFolder();
    if (::geteuid() != 0) { // root may chmod the planted folder: it is root's own
        // With user id 1000, ornalis-1000 is taken by the planted folder, so ornalis-1000-1 is the
        // next name tried.
        EXPECT_EQ(last, planted + QStringLiteral("-1"));
    }
    ASSERT_FALSE(last.isEmpty());
    ASSERT_EQ(::stat(QFile::encodeName(last).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    for (const auto& [name, value] : {std::pair{"XDG_RUNTIME_DIR", runtime}, std::pair{"TMPDIR", tmp},
                                      std::pair{"XDG_CACHE_HOME", cache}}) {
        // A null value means the variable wasn't set. It is removed again, since setting it would
        // leave it present but empty.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
}

} // namespace
