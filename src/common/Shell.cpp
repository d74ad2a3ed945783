#include "common/Shell.h"

#include "common/MessageService.h"
#include "common/TavoType.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

#include <memory>
#include <utility>

namespace TavoUnit {

namespace {

QUrl urlOf(const QString& target) {
    // "http:", "mailto:" and the like go as they are; everything else is a local path.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    if (scheme.match(target).hasMatch())
        return QUrl(target, QUrl::TolerantMode);
    return QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath());
}

} // namespace

QString OpenFailureText() {
    return QStringLiteral(
        "Unable to start \"Load Page\".\r\rMake sure you have it properly set-up on your system.");
}

namespace {

// The desktop's opener, run so that its answer is heard: Qt starts it detached and counts a
// start as success, so a desktop without a browser or mail client would fail in silence. An
// opener that fails does so at once; one still running after a moment has handed the link on
// (or runs the browser itself) and is left to finish on its own.
enum class tOpened { Yes, No, NoOpener };

tOpened RunDesktopOpener(const QUrl& url, int answerMs) {
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return tOpened::NoOpener;
    auto process = std::make_unique<QProcess>();
    process->setProgram(opener);
    process->setArguments({url.toString(QUrl::FullyEncoded)});
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start();
    if (!process->waitForStarted(5000))
        return tOpened::No;
    if (process->waitForFinished(answerMs))
        return process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0 ? tOpened::Yes
                                                                                         : tOpened::No;
    // Still running: it lives on under the application and is freed when it ends.
    QProcess* running = process.release();
    running->setParent(QCoreApplication::instance());
    QObject::connect(running, &QProcess::finished, running, &QObject::deleteLater);
    return tOpened::Yes;
}

} // namespace

bool OpenWithDesktop(const QUrl& url, int answerMs) {
    const tOpened opened = RunDesktopOpener(url, answerMs);
    return opened == tOpened::Yes || (opened == tOpened::NoOpener && QDesktopServices::openUrl(url));
}

namespace {

bool ProgramsOwnOpener(const QUrl& url) {
    return OpenWithDesktop(url);
}

tDesktopOpener& installedOpener() {
    static tDesktopOpener opener = ProgramsOwnOpener;
    return opener;
}

} // namespace

tDesktopOpener SetDesktopOpener(tDesktopOpener opener) {
    return std::exchange(installedOpener(), opener ? std::move(opener) : tDesktopOpener(ProgramsOwnOpener));
}

bool OpenDocument(MessageService& messages, const QString& target) {
    if (installedOpener()(urlOf(target)))
        return true;
    messages.ShowSystemBox(MessageService::Icon::Information, QStringLiteral(" "), OpenFailureText());
    return false;
}

void SendMailTo(MessageService& messages, const QString& address) {
    if (address.isEmpty())
        return;
    OpenDocument(messages,
                 QStringLiteral("mailto:") + address + QStringLiteral("?subject=") + TavoType::ProgramName);
}

void OpenLink(MessageService& messages, const QString& url) {
    if (!url.isEmpty())
        OpenDocument(messages, url);
}

} // namespace TavoUnit
