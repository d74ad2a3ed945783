// ornalis-title: the titled picture from the command line, composed by the program's own code.
#include "app/ProgramCommandLine.h"
#include "app/StandardStreams.h"
#include "app/TitleCommandLine.h"
#include "app/TitleTool.h"
#include "common/AppPaths.h"
#include "common/NativeName.h"
#include "common/SafeFile.h"
#include "settings/SettingsTable.h"
#include "settings/uData.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

namespace {

// A command-line tool's standard error carries its own lines: Qt's notes (such as the runtime
// folder it falls back to under cron or ssh) are not for its users; only Qt's errors pass.
void QtErrorsOnly(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "ornalis-title: %s\n", message.toLocal8Bit().constData());
}

} // namespace

int main(int argc, char** argv) {
    StandardStreams::OpenClosedOnes();
    qInstallMessageHandler(QtErrorsOnly);
    // No window is ever shown: the headless platform serves fonts and painting.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    SafeFile::ignoreFileSizeSignal();
    QCoreApplication::setApplicationName(QStringLiteral("ornalis-title"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ORNALIS_VERSION));

    // The arguments as the system gave them (Qt's own options taken out by now): names that are
    // no UTF-8 stay nameable (NativeName.h), where QCoreApplication::arguments() would lose them.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << TavoUnit::DecodeNativeName(argv[i]);
    const tTitleJobParse parsed = ParseTitleCommandLine(arguments);
    const tTitleJob& job = parsed.job;
    if (!parsed.error.isEmpty()) {
        std::fprintf(stderr, "ornalis-title: %s\nTry 'ornalis-title --help'.\n",
                     parsed.error.toLocal8Bit().constData());
        return 2;
    }
    if (job.help) {
        std::fputs(TitleCommandLineHelp().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (job.version) {
        std::printf("ornalis-title %s\n%s", ORNALIS_VERSION, CopyrightLines().toLocal8Bit().constData());
        return 0;
    }

    // The program's own settings, read only: the same file Ornalis beside us uses.
    const QString settingsPath =
        job.settingsFile.isEmpty()
            ? AppPaths::settingsPath(QCoreApplication::applicationDirPath() + QStringLiteral("/ornalis"))
            : job.settingsFile;
    if (const auto why = SafeFile::notAPlainFile(settingsPath)) {
        std::fprintf(stderr, "ornalis-title: %s: %s\n", TavoUnit::EncodeNativeName(settingsPath).constData(),
                     why->toLocal8Bit().constData());
        return 2;
    }
    const uData::tSettingsFile file(settingsPath);
    uData::tProgramSettings settings;
    file.LoadSettings(settings, 1);
    file.LoadImageParams(settings);

    // The window shows its parameters before they are used; the command line shows nothing, so
    // where the file has no such key it takes a photograph's usual quality and zlib's usual
    // level rather than the window's first values (quality 10, no compression).
    tImageParams params = settings.ImageParams;
    if (!file.HasKey(SettingsTable::kKeys[SettingsTable::rowJpegQuality]))
        params.JPG_Quality = kCommandLineJpegQuality;
    if (!file.HasKey(SettingsTable::kKeys[SettingsTable::rowPngLevel]))
        params.PNG_Level = kCommandLinePngLevel;
    if (job.quality)
        params.JPG_Quality = static_cast<std::uint8_t>(*job.quality);
    if (job.pngLevel)
        params.PNG_Level = static_cast<std::uint8_t>(*job.pngLevel);

    return RunTitleJob(job, ApplyTitleJob(job, settings.Title), params, stderr);
}
