// Starts the real program from a copy of its executable in a folder of its own: headless, or on
// a private X server where a test needs to press a key on one of its windows.
#include "support/PrivateXServer.h"
#include "support/TempFolder.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QLibraryInfo>
#include <QMap>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QThread>
#include <csignal>

#include <utility>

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

    // Headless, or on the display given; with the arguments and the extra environment given.
    std::unique_ptr<QProcess> start(const QString& display = {}, const QStringList& arguments = {},
                                    const QProcessEnvironment& extra = {}) const {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (display.isEmpty()) {
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        } else {
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            env.insert(QStringLiteral("DISPLAY"), display);
        }
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.path(QStringLiteral("run")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.path(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_STATE_HOME"), folder.path(QStringLiteral("state")));
        env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:/nonexistent"));
        env.insert(extra);
        process->setProcessEnvironment(env);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(executable(), arguments);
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

TEST_F(StartUp, ASecondCopyShowsTheRunningWindowAndEndsWithZeroOnEsc) {
    const XServer x;
    if (x.display().isEmpty())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    using Window = XServer::Window;
    const auto first = start(x.display());
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(iniPath()); }, 20000))
        << "the first copy never got going";
    // The splash is gone once the main window has been activated: the main window is all there is.
    // Recorded once it has settled: named, placed and sized, and the same on two looks in a row
    // (on a busy machine the window manager may still be mapping it a moment before).
    QList<Window> firstWindows, lastLook;
    ASSERT_TRUE(waitFor(
        [&] {
            lastLook = std::exchange(firstWindows, x.windows(first->processId()));
            const bool ready = firstWindows.size() == 1 && !firstWindows[0].name.isEmpty() &&
                               firstWindows[0].geometry.width() > 0 &&
                               firstWindows[0].geometry.height() > 0 &&
                               firstWindows[0].geometry.size() != QSize(345, 108);
            if (!ready || firstWindows != lastLook)
                return false;
            QThread::msleep(200);
            return x.windows(first->processId()) == firstWindows;
        },
        20000))
        << "the first copy's main window never settled";
    const QByteArray settings = folder.read(QStringLiteral("bin/ornalis.ini"));

    const auto second = start(x.display());
    QList<Window> secondWindows;
    const auto shown = [&](QSize size) {
        return std::any_of(secondWindows.begin(), secondWindows.end(),
                           [size](const Window& w) { return w.geometry.size() == size; });
    };
    ASSERT_TRUE(waitFor(
        [&] {
            secondWindows = x.windows(second->processId());
            return shown(QSize(500, 160));
        },
        20000))
        << "no already-running window";
    // Its splash stays up behind it until the end.
    EXPECT_TRUE(shown(QSize(345, 108)));
    const auto running = std::find_if(secondWindows.begin(), secondWindows.end(),
                                      [](const Window& w) { return w.geometry.size() == QSize(500, 160); });
    EXPECT_EQ(running->name, QStringLiteral("Ornalis"));
    EXPECT_EQ(second->state(), QProcess::Running);

    // The user presses Esc on it (sent to the window: nothing stays held down on the server).
    x.xdotool({QStringLiteral("keydown"), QStringLiteral("--window"), running->id, QStringLiteral("Escape")});
    ASSERT_TRUE(second->waitForFinished(20000)) << "Esc did not end the second copy";
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);

    // The first copy never noticed: its window, settings and (missing) log are as they were.
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_EQ(x.windows(first->processId()), firstWindows);
    EXPECT_EQ(folder.read(QStringLiteral("bin/ornalis.ini")), settings);
    EXPECT_FALSE(QFileInfo::exists(folder.path(QStringLiteral("bin/ornalis.log"))));
    stop(*first);
}

// On a Wayland compositor (weston, headless) the program starts, paints its window with the
// picture it was given and ends normally at the session's end (SIGTERM).
TEST_F(StartUp, RunsOnAWaylandCompositorAndEndsCleanly) {
    const bool waylandPlugin =
        !QDir(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"))
             .entryList({QStringLiteral("libqwayland*")})
             .isEmpty();
    if (QStandardPaths::findExecutable(QStringLiteral("weston")).isEmpty() || !waylandPlugin)
        GTEST_SKIP() << "no weston or no Qt Wayland plugin here";
    const QString runtime = folder.path(QStringLiteral("run"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    QProcess weston;
    weston.setProcessEnvironment(env);
    weston.setProcessChannelMode(QProcess::MergedChannels);
    weston.start(QStringLiteral("weston"),
                 {QStringLiteral("--backend=headless-backend.so"), QStringLiteral("--socket=ornalis-test"),
                  QStringLiteral("--idle-time=0")});
    ASSERT_TRUE(weston.waitForStarted(10000));
    const QString socket = runtime + QStringLiteral("/ornalis-test");
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(socket); }, 30000)) << weston.readAll().toStdString();

    const QString picture = folder.path(QStringLiteral("sea.png"));
    ASSERT_TRUE(QImage(64, 48, QImage::Format_RGB888).save(picture));
    const QString timings = folder.path(QStringLiteral("timings"));
    QProcess program;
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("ornalis-test"));
    env.remove(QStringLiteral("DISPLAY"));
    // Qt 6.4's Wayland text input reads the seat's keyboard without asking whether there is one;
    // a headless compositor has no seat at all, so no input method here.
    env.insert(QStringLiteral("QT_IM_MODULE"), QStringLiteral("none"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.path(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_STATE_HOME"), folder.path(QStringLiteral("state")));
    env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:/nonexistent"));
    env.insert(QStringLiteral("ORNALIS_TIMINGS"), timings);
    // Under the sanitizers: libwayland-client keeps a few blocks to the end of the process, which
    // is no leak of the program's.
    const QString suppressions = folder.write(QStringLiteral("lsan.supp"), "leak:libwayland-client.so\n");
    env.insert(QStringLiteral("LSAN_OPTIONS"), QStringLiteral("suppressions=") + suppressions);
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(executable(), {picture});
    ASSERT_TRUE(program.waitForStarted(10000));
    // The picture's first paint in the main window is the "open" line.
    const bool painted = waitFor(
        [&] {
            QFile file(timings);
            return file.open(QIODevice::ReadOnly) && file.readAll().startsWith("open ");
        },
        60000);
    EXPECT_TRUE(painted);
    EXPECT_EQ(program.state(), QProcess::Running);
    ::kill(pid_t(program.processId()), SIGTERM);
    EXPECT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    stop(program);
    weston.terminate();
    weston.waitForFinished(10000);
}

// "Open with" while the program runs: the second copy hands its file to the first, which opens
// and shows it, and ends with 0 at once.
TEST_F(StartUp, ASecondCopyWithAFileHasTheRunningOneOpenIt) {
    const QString picture = folder.path(QStringLiteral("sea.png"));
    ASSERT_TRUE(QImage(64, 48, QImage::Format_RGB888).save(picture));
    const QString timings = folder.path(QStringLiteral("timings"));
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("ORNALIS_TIMINGS"), timings);
    const auto first = start({}, {}, extra);
    // The first copy is up once it holds the lock and listens.
    ASSERT_TRUE(
        waitFor([&] { return QFileInfo::exists(folder.path(QStringLiteral("run/ornalis.open"))); }, 60000));
    EXPECT_FALSE(QFileInfo::exists(timings)); // nothing opened yet

    const auto second = start({}, {picture});
    ASSERT_TRUE(second->waitForFinished(60000));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    // The picture's first paint in the first copy's window is the "open" line.
    EXPECT_TRUE(waitFor(
        [&] {
            QFile file(timings);
            return file.open(QIODevice::ReadOnly) && file.readAll().startsWith("open ");
        },
        60000));
    EXPECT_EQ(first->state(), QProcess::Running);
    stop(*first);
}

// SIGTERM (a session's end, systemctl stop) and SIGHUP (the terminal gone) end the program at
// once, as at a normal end (status 0, the run's socket gone), also with a title typed and not
// saved: the question over unsaved changes once kept the program waiting for an answer.
TEST_F(StartUp, TerminationEndsTheProgramPromptlyWithUnsavedChanges) {
    const XServer x;
    if (x.display().isEmpty())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    const QString picture = folder.path(QStringLiteral("sea.png"));
    ASSERT_TRUE(QImage(64, 48, QImage::Format_RGB888).save(picture));
    for (const int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        const QString timings = folder.path(QStringLiteral("timings"));
        QFile::remove(timings);
        QProcessEnvironment extra;
        extra.insert(QStringLiteral("ORNALIS_TIMINGS"), timings);
        const auto program = start(x.display(), {picture}, extra);
        ASSERT_TRUE(waitFor(
            [&] {
                QFile file(timings);
                return file.open(QIODevice::ReadOnly) && file.readAll().startsWith("open ");
            },
            60000))
            << "the picture never opened";
        QList<XServer::Window> windows;
        ASSERT_TRUE(waitFor(
            [&] {
                windows = x.windows(program->processId());
                return windows.size() == 1;
            },
            20000));
        // A title typed into the focused title field: the picture has unsaved changes now.
        x.xdotool({QStringLiteral("type"), QStringLiteral("--window"), windows[0].id, QStringLiteral("Sea")});
        QThread::msleep(500);
        ::kill(pid_t(program->processId()), signal);
        EXPECT_TRUE(program->waitForFinished(20000)) << "still running after the signal";
        EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program->exitCode(), 0);
        EXPECT_FALSE(QFileInfo::exists(folder.path(QStringLiteral("run/ornalis.open"))));
        stop(*program);
    }
}

TEST_F(StartUp, AKilledCopyNeverBlocksTheNext) {
    const auto first = start();
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(iniPath()); }, 20000))
        << "the first copy never got going";
    EXPECT_EQ(folder.read(QStringLiteral("bin/ornalis.ini")), QByteArray("[Parameters]\nLanguage=0\n"));

    // SIGKILL leaves no chance to clean up; the next copy must still be a first one: only a first
    // copy reads the settings and writes the missing file again.
    first->kill();
    ASSERT_TRUE(first->waitForFinished(5000));
    ASSERT_TRUE(QFile::remove(iniPath()));
    const auto next = start();
    EXPECT_TRUE(waitFor([&] { return QFileInfo::exists(iniPath()); }, 20000))
        << "the copy after a killed one took itself for a second copy";
    EXPECT_EQ(next->state(), QProcess::Running);
    stop(*next);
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

TEST_F(StartUp,
       AProgramInstalledInAPrefixKeepsItsSettingsInTheUsersConfigFolderThoughItCouldWriteBesideItself) {
    // The layout of an install: bin/ornalis and the desktop entry under share/applications.
    const QString entry = QDir::cleanPath(folder.path(QStringLiteral("bin")) +
                                          QStringLiteral("/" ORNALIS_INSTALLED_DESKTOP_ENTRY));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(entry).absolutePath()));
    folder.write(QDir(folder.path()).relativeFilePath(entry), "[Desktop Entry]\n");

    const auto program = start();
    const QString fallback = folder.path(QStringLiteral("config/ornalis/ornalis.ini"));
    EXPECT_TRUE(waitFor([&] { return QFileInfo::exists(fallback); }, 20000));
    EXPECT_FALSE(QFileInfo::exists(iniPath()));
    stop(*program);
}

TEST_F(StartUp, HelpAndVersionAnswerOnTheTerminalWithoutADisplay) {
    const auto run = [&](const QString& option) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.path(QStringLiteral("run")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.path(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_STATE_HOME"), folder.path(QStringLiteral("state")));
        process.setProcessEnvironment(env);
        process.start(executable(), {option});
        EXPECT_TRUE(process.waitForFinished(10000)) << option.toStdString();
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << option.toStdString();
        EXPECT_EQ(process.exitCode(), 0) << option.toStdString();
        EXPECT_EQ(process.readAllStandardError(), QByteArray()) << option.toStdString();
        return process.readAllStandardOutput();
    };
    EXPECT_EQ(run(QStringLiteral("--version")),
              QByteArray("ornalis " ORNALIS_VERSION "\nCopyright (c) 2026 The Ornalis authors\n"
                         "MIT License: free to use and to pass on, as it is, without any warranty.\n"));
    const QByteArray help = run(QStringLiteral("--help"));
    EXPECT_TRUE(help.startsWith("Usage: ornalis ")) << help.toStdString();
    EXPECT_EQ(run(QStringLiteral("-h")), help);

    // Nothing was started: no settings, no lock.
    EXPECT_FALSE(QFileInfo::exists(iniPath()));
    EXPECT_FALSE(QFileInfo::exists(folder.path(QStringLiteral("config/ornalis"))));
    EXPECT_TRUE(QDir(folder.path(QStringLiteral("run"))).isEmpty());
}

TEST_F(StartUp, AnUnknownOptionEndsWithAUsageErrorBeforeAnyWindowOrFile) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.path(QStringLiteral("run")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.path(QStringLiteral("config")));
    process.setProcessEnvironment(env);
    process.start(executable(), {QStringLiteral("--verison")});
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitCode(), 2);
    EXPECT_TRUE(process.readAllStandardError().contains("--verison"));
    EXPECT_EQ(process.readAllStandardOutput(), QByteArray());
    EXPECT_FALSE(QFileInfo::exists(iniPath()));
    EXPECT_TRUE(QDir(folder.path(QStringLiteral("run"))).isEmpty());
}

} // namespace
