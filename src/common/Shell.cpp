#include "common/Shell.h"

#include "app/TavoType.h"
#include "common/FileProperties.h"
#include "common/MessageService.h"
#include "dialogs/TfrmFileProperties.h"
#include "settings/TavoLanguage.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QDir>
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

bool askFileManager(const QString& path) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItemProperties"));
    call << QStringList{QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString()} << QString();
    return bus.call(call, QDBus::Block, 3000).type() == QDBusMessage::ReplyMessage;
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

void ShowFileProperties(MessageService& messages, const QString& path) {
    switch (CheckPropertiesTarget(path)) {
    case tPropertiesTarget::FileNotFound:
        messages.ShowMsgBox(Lang(TavoLanguage::txtFileNotFound), 1);
        return;
    case tPropertiesTarget::PathNotFound:
        messages.ShowMsgBox(Lang(TavoLanguage::txtPathNotFound), 1);
        return;
    case tPropertiesTarget::File:
    case tPropertiesTarget::Folder:
        break;
    }
    if (!askFileManager(path))
        TfrmFileProperties::showFor(path);
}

} // namespace TavoUnit
