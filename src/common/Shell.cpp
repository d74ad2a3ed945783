#include "common/Shell.h"

#include "common/MessageService.h"
#include "common/TavoType.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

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

bool OpenDocument(MessageService& messages, const QString& target) {
    if (QDesktopServices::openUrl(urlOf(target)))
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
