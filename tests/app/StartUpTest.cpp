// Starts the real program, headless, from a copy of its executable in a folder of its own.
#include "support/TempFolder.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class StartUp : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(folder.path(QStringLiteral("bin"))));
        ASSERT_TRUE(QFile::copy(QStringLiteral(ORNALIS_EXECUTABLE), executable()));
        ASSERT_TRUE(
            QFile::setPermissions(executable(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        ASSERT_EQ(::mkdir(QFile::encodeName(folder.path(QStringLiteral("run"))).constData(), 0700), 0);
    }

    QString executable() const { return folder.path(QStringLiteral("bin/ornalis")); }
    QString iniPath() const { return folder.path(QStringLiteral("bin/ornalis.ini")); }

    std::unique_ptr<QProcess> start() const {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.path(QStringLiteral("run")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.path(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_STATE_HOME"), folder.path(QStringLiteral("state")));
        env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:/nonexistent"));
        process->setProcessEnvironment(env);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(executable(), {});
        EXPECT_TRUE(process->waitForStarted(5000));
        return process;
    }

    static bool waitFor(const std::function<bool()>& condition, int milliseconds) {
        QElapsedTimer timer;
        timer.start();
        while (!condition()) {
            if (timer.elapsed() > milliseconds)
                return false;
            QThread::msleep(20);
        }
        return true;
    }

    static void stop(QProcess& process) {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    TempFolder folder;
};

TEST_F(StartUp, OneCopyPerUserAndAKilledCopyNeverBlocksTheNext) {
    const auto first = start();
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(iniPath()); }, 20000))
        << "the first copy never got going";
    EXPECT_EQ(folder.read(QStringLiteral("bin/ornalis.ini")), QByteArray("[Parameters]\nLanguage=0\n"));

    // A second copy ends at once, with code 0, and touches nothing.
    const auto second = start();
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(second->waitForFinished(2000)) << "the second copy kept running";
    EXPECT_LT(timer.elapsed(), 2000);
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_EQ(folder.read(QStringLiteral("bin/ornalis.ini")), QByteArray("[Parameters]\nLanguage=0\n"));
    EXPECT_FALSE(QFileInfo::exists(folder.path(QStringLiteral("bin/ornalis.log"))));

    // SIGKILL leaves no chance to clean up; the next copy must still start and stay.
    first->kill();
    ASSERT_TRUE(first->waitForFinished(5000));
    const auto third = start();
    EXPECT_FALSE(third->waitForFinished(1500)) << "the copy after a killed one did not stay";
    EXPECT_EQ(third->state(), QProcess::Running);
    stop(*third);
}

TEST_F(StartUp, AnInstalledProgramKeepsItsSettingsInTheUsersConfigFolder) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root can write to any folder";
    const QByteArray bin = QFile::encodeName(folder.path(QStringLiteral("bin")));
    ASSERT_EQ(::chmod(bin.constData(), 0500), 0);

    const auto program = start();
    const QString fallback = folder.path(QStringLiteral("config/ornalis/ornalis.ini"));
    EXPECT_TRUE(waitFor([&] { return QFileInfo::exists(fallback); }, 20000));
    EXPECT_FALSE(QFileInfo::exists(iniPath()));
    stop(*program);
    ::chmod(bin.constData(), 0700);
}

} // namespace
