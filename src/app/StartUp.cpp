#include "app/StartUp.h"

#include "common/SafeFile.h"

#include "app/ExceptClass.h"
#include "app/HandedFiles.h"
#include "app/OpenRequests.h"
#include "app/OrnalisApplication.h"
#include "app/ProgramCommandLine.h"
#include "app/ProgramContext.h"
#include "app/SingleInstance.h"
#include "app/TerminationSignal.h"
#include "app/TfrmOrnalis.h"
#include "common/AppPaths.h"
#include "common/CodePage.h"
#include "common/ErrorBox.h"
#include "common/NativeName.h"
#include "common/Sound.h"
#include "common/TavoType.h"
#include "controls/TavoCursorSlots.h"
#include "dialogs/SystemMessageService.h"
#include "dialogs/TfrmLoading.h"
#include "dialogs/TfrmRunning.h"
#include "settings/LangText.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QSessionManager>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace StartUp {

namespace {

// The program's own file must be readable and carry its embedded resources; a build that lost
// them would show a broken window, so it does not start.
bool SelfCheck() {
    const QFileInfo executable(QCoreApplication::applicationFilePath());
    return executable.isReadable() && QFile::exists(QStringLiteral(":/sounds/TAVOMESSAGE.wav"));
}

} // namespace

bool CheckSingleInstance(MessageService& messages, const QString& name, int size) {
    using SingleInstance::tInstanceCheck;
    switch (SingleInstance::Acquire(name, size, SingleInstance::RuntimeFolder())) {
    case tInstanceCheck::First:
        return true;
    case tInstanceCheck::AlreadyRunning:
        return false;
    case tInstanceCheck::IncorrectParameter:
        TavoUnit::ShowErrorBox(messages, QStringLiteral("Incorrect parameter"), TavoType::ProgramName);
        break;
    case tInstanceCheck::AllocationFailed:
        TavoUnit::ShowErrorBox(messages, QStringLiteral("Invalid memory allocate."), TavoType::ProgramName);
        break;
    }
    std::_Exit(0);
}

void HandSplashToMainWindow(TfrmOrnalis& window, std::unique_ptr<TfrmLoading> splash) {
    // Held by the hook, so that a window never activated still frees it.
    auto held = std::make_shared<std::unique_ptr<TfrmLoading>>(std::move(splash));
    window.setFirstActivationHook([held] {
        TfrmLoading* frmLoading = held->release();
        frmLoading->hide();
        // Freed from the event loop: Qt is still telling each of its windows about this activation.
        frmLoading->deleteLater();
    });
}

std::optional<int> AnswerOnTerminal(int argc, char** argv, std::FILE* out) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const tProgramCommandLine line = ParseProgramCommandLine(arguments);
    if (line.help) {
        std::fputs(ProgramHelp().toLocal8Bit().constData(), out);
        return 0;
    }
    if (line.version) {
        std::fprintf(out, "%s\n%s", ProgramVersionLine().toLocal8Bit().constData(),
                     CopyrightLines().toLocal8Bit().constData());
        return 0;
    }
    // With no display to be had, Qt would end the program before it could say what is wrong
    // with its command line (Qt takes its own options out only once it has a display): the usage
    // error is told here then.
    const bool displayToBeHad =
        qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY") ||
        qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || arguments.contains(QStringLiteral("-platform")) ||
        arguments.contains(QStringLiteral("--platform"));
    if (!line.error.isEmpty() && !displayToBeHad) {
        std::fprintf(stderr, "ornalis: %s\nTry 'ornalis --help'.\n", line.error.toLocal8Bit().constData());
        return 2;
    }
    return std::nullopt;
}

int Run(int argc, char** argv) {
    // --help and --version need no display, no window and no other copy's consent.
    if (const std::optional<int> answered = AnswerOnTerminal(argc, argv, stdout))
        return *answered;

    OrnalisApplication app(argc, argv);
    SafeFile::ignoreFileSizeSignal();
    // Qt has taken its own options out by now; anything else unknown is the user's mistake.
    // From argv as the system gave it (Qt's own options taken out by now), so a picture whose
    // name is no UTF-8 still opens (NativeName.h).
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << TavoUnit::DecodeNativeName(argv[i]);
    const tProgramCommandLine commandLine = ParseProgramCommandLine(arguments);
    if (!commandLine.error.isEmpty()) {
        std::fprintf(stderr, "ornalis: %s\nTry 'ornalis --help'.\n",
                     commandLine.error.toLocal8Bit().constData());
        return 2;
    }
    // Wayland compositors and docks find the desktop entry (and its icon) by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral(ORNALIS_APP_ID));
    const QString executable = QCoreApplication::applicationFilePath();
    // The cursor slots are filled before any window exists and emptied again at the end.
    TavoCursor::CursorSlots cursors;
    cursors.install(TavoCursor::PrivateTemporaryFolder());
    SystemMessageService messages;

    // The splash before anything else, in English: a second copy reads no settings at all, so
    // the stored language is known only once this copy is the first.
    const std::uint8_t codePageClass = TavoUnit::DetectCodePageClass();
    TavoLanguage::setCodePageClass(codePageClass);
    uData::tSettingsFile settingsFile(AppPaths::settingsPath(executable));
    auto frmLoading = std::make_unique<TfrmLoading>(false);
    frmLoading->ShowAndPaint();

    TavoType::ProgramName = QStringLiteral("Ornalis");
    QCoreApplication::setApplicationName(QStringLiteral("ornalis"));

    if (!SelfCheck()) {
        std::fputs("ornalis: the program's own resources are missing\n", stderr);
        return 0;
    }
    if (!CheckSingleInstance(messages, QString::fromLatin1(kInstanceName), kInstanceSize)) {
        // "Open with" while the program runs: the running copy opens the file. Without a file,
        // or when that copy does not take it, the window saying that the program runs.
        if (!commandLine.file.isEmpty() &&
            HandToRunningCopy(SingleInstance::RuntimeFolder(), commandLine.file))
            return 0;
        // The splash stays up behind the window until the program ends.
        TavoRunning::ShowRunningWindow();
        return 0;
    }

    TavoUnit::PlayResourceSound(QStringLiteral("TavoMessage"));
    frmLoading->speak(settingsFile.LoadLanguageSetting(codePageClass));

    uData::tProgramSettings settings;
    settingsFile.LoadSettings(settings, codePageClass);
    messages.setWarningSettings(settings, settingsFile);

    TavoType::LogFileName = AppPaths::logPath(executable);

    tExceptClass handler(messages, TavoType::LogFileName, QFileInfo(executable).fileName());
    app.setErrorHandler([&handler](const std::exception_ptr& error) { handler.LogException(error); });

    tProgramContext context{settingsFile, settings, messages, handler};
    TfrmOrnalis frmOrnalis(context);
    HandSplashToMainWindow(frmOrnalis, std::move(frmLoading));
    // "ornalis FILE" (a file manager's "Open with") opens FILE instead of the open dialog.
    if (!commandLine.file.isEmpty())
        frmOrnalis.setStartFile(commandLine.file);
    frmOrnalis.show();
    // Files handed over by copies started later ("Open with"): opened as Open opens a file (the
    // busy refusal, the question over unsaved changes), the window brought to the front; a file
    // that cannot be read gets Open's "Load failed". A window that is closing takes no file
    // (the other copy then shows that the program runs).
    tHandedFiles handedFiles({
        .closing = [&frmOrnalis] { return frmOrnalis.workMode() == tWorkMode::Closing; },
        .modalOpen = [] { return QApplication::activeModalWidget() != nullptr; },
        .busy = [&frmOrnalis] { return frmOrnalis.Busy(); },
        .refuse = [&] { RunGuarded(handler, [&] { frmOrnalis.RefuseWhenBusy(); }); },
        .open =
            [&](const QString& path) {
                if (frmOrnalis.isMinimized())
                    frmOrnalis.showNormal();
                frmOrnalis.raise();
                frmOrnalis.activateWindow();
                RunGuarded(handler, [&] { frmOrnalis.OpenHandedFile(path); });
            },
    });
    tOpenRequests openRequests(
        [&frmOrnalis] { return frmOrnalis.isVisible() && frmOrnalis.workMode() != tWorkMode::Closing; });
    QObject::connect(&openRequests, &tOpenRequests::openRequested, &handedFiles, &tHandedFiles::hand);
    if (!openRequests.listen(SingleInstance::RuntimeFolder()))
        std::fputs("ornalis: files opened later will not reach this window\n", stderr);
    // SIGTERM or SIGHUP ends the program at once, asking nothing: every event loop unwinds to
    // here, a box or dialog open meanwhile answers as Cancel or No would, work under way ends
    // first (a file being written is put in place), and what the program made for its run goes
    // on the way out. Settings are written as they change, so none are lost.
    TerminationSignal::Install([] { QCoreApplication::exit(0); });
    // The question about unsaved changes at the end of a session belongs to the session
    // manager's request, where the platform sends one: a "No" there cancels the logout.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &frmOrnalis, [&](QSessionManager& manager) {
        RunGuarded(handler, [&] {
            if (manager.allowsInteraction()) {
                if (!frmOrnalis.AgreeToEndSession())
                    manager.cancel();
                manager.release();
            }
        });
    });

    app.exec();
    cursors.restore();
    return 0;
}

} // namespace StartUp
