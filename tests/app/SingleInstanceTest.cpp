#include "app/SingleInstance.h"

#include "support/TempFolder.h"

#include <QFile>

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
    EXPECT_EQ(SingleInstance::Acquire(QStringLiteral("  Lock_A  "), 32, folder.path()),
              tInstanceCheck::AlreadyRunning);
    EXPECT_EQ(SingleInstance::Acquire(QStringLiteral("Lock_B"), 32, folder.path()), tInstanceCheck::First);
}

TEST(SingleInstance, BadParametersAndImpossibleLocks) {
    TempFolder folder;
    EXPECT_EQ(SingleInstance::Acquire(QStringLiteral("   "), 32, folder.path()),
              tInstanceCheck::IncorrectParameter);
    EXPECT_EQ(SingleInstance::Acquire(QStringLiteral("X"), 0, folder.path()),
              tInstanceCheck::IncorrectParameter);
    const QString file = folder.write(QStringLiteral("plain"), "x");
    EXPECT_EQ(SingleInstance::Acquire(QStringLiteral("X"), 32, file), tInstanceCheck::AllocationFailed);
    EXPECT_EQ(SingleInstance::Acquire(QStringLiteral("X"), 32, QString()), tInstanceCheck::AllocationFailed);
}

TEST(SingleInstance, AKilledHolderNeverBlocksTheNextStart) {
    TempFolder folder;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const bool first =
            SingleInstance::Acquire(QStringLiteral("Lock_K"), 32, folder.path()) == tInstanceCheck::First;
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
    ASSERT_EQ(::stat(QFile::encodeName(fallback).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, ::getuid());
    qputenv("XDG_RUNTIME_DIR", saved);
}

} // namespace
