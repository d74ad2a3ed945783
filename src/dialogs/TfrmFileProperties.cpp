/*
 * Shows the properties of one file or folder, preferring the desktop's file manager and falling
 * back on a plain dialog of label rows. ShowFileProperties is the way in: it checks the path,
 * reports a missing target through the message service and stops there, then tries askFileManager,
 * and opens TfrmFileProperties through showFor when that returns false. The dialog reads the
 * details from disk once, while it is constructed, so an open window does not follow later
 * changes.
 */
#include "dialogs/TfrmFileProperties.h"

#include "common/FileProperties.h"
#include "common/MessageService.h"
#include "settings/LangText.h"
#include "settings/TavoLanguage.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// clang-format off
constexpr tLangText txtCaption     {{" Properties",   " Свойства"}};
constexpr tLangText txtName        {{"Name:",         "Имя:"}};
constexpr tLangText txtFolder      {{"Folder:",       "Папка:"}};
constexpr tLangText txtKind        {{"Kind:",         "Тип:"}};
constexpr tLangText txtKindFile    {{"File",          "Файл"}};
constexpr tLangText txtKindFolder  {{"Folder",        "Папка"}};
constexpr tLangText txtSize        {{"Size:",         "Размер:"}};
constexpr tLangText txtBytes       {{"%1 bytes",      "%1 байт"}};
constexpr tLangText txtModified    {{"Modified:",     "Изменён:"}};
constexpr tLangText txtAccessed    {{"Accessed:",     "Открыт:"}};
constexpr tLangText txtOwner       {{"Owner:",        "Владелец:"}};
constexpr tLangText txtPermissions {{"Permissions:",  "Права:"}};
// clang-format on

QString permissionText(QFile::Permissions p) {
    QString text;
    // The order of this table is the order of the letters. A clear bit gives a dash instead of
    // being left out, so the text has nine characters: mode 0644 reads rw-r--r--.
    const std::pair<QFile::Permission, char> bits[] = {
        {QFile::ReadOwner, 'r'}, {QFile::WriteOwner, 'w'}, {QFile::ExeOwner, 'x'},
        {QFile::ReadGroup, 'r'}, {QFile::WriteGroup, 'w'}, {QFile::ExeGroup, 'x'},
        {QFile::ReadOther, 'r'}, {QFile::WriteOther, 'w'}, {QFile::ExeOther, 'x'}};
    for (const auto& [bit, letter] : bits)
        text += QLatin1Char(p.testFlag(bit) ? letter : '-');
    return text;
}

} // namespace

TfrmFileProperties::TfrmFileProperties(const QString& path, QWidget* parent) : QDialog(parent) {
    initGui(path);
}

// The window is not modal: show() returns at once and the caller goes on. The returned pointer is
// valid only until the window is closed, or until the active window that became its parent is
// destroyed.
TfrmFileProperties* TfrmFileProperties::showFor(const QString& path) {
    auto* window = new TfrmFileProperties(path, QApplication::activeWindow());
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}

void TfrmFileProperties::initGui(const QString& path) {
    setObjectName(QStringLiteral("frmFileProperties"));
    // QFileInfo gives an empty fileName() for a path that ends in a slash, so one slash is cut:
    // "/home/user/" becomes "/home/user", with the name "user" in the folder "/home". The size
    // test keeps the root "/" from becoming an empty path.
    const QFileInfo info(path.endsWith(QLatin1Char('/')) && path.size() > 1 ? path.chopped(1) : path);
    setWindowTitle(Lang(txtCaption));

    auto* form = new QFormLayout;
    const QLocale locale;
    const auto add = [&](const tLangText& label, const QString& value) {
        auto* field = new QLabel(value);
        field->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(Lang(label), field);
    };
    // The root has no file name even after the cut above, so its absolute path stands in the name
    // row.
    add(txtName, info.fileName().isEmpty() ? info.absoluteFilePath() : info.fileName());
    add(txtFolder, info.absolutePath());
    add(txtKind, Lang(info.isDir() ? txtKindFolder : txtKindFile));
    // QFileInfo::size() does not add up what a folder contains, so a folder gets no size row.
    if (!info.isDir())
        add(txtSize, Lang(txtBytes).arg(locale.toString(info.size())));
    add(txtModified, locale.toString(info.lastModified(), QLocale::LongFormat));
    add(txtAccessed, locale.toString(info.lastRead(), QLocale::LongFormat));
    add(txtOwner, info.owner());
    add(txtPermissions, permissionText(info.permissions()));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    buttons->button(QDialogButtonBox::Close)->setText(Lang(TavoLanguage::txtClose));
    // A Close button has the reject role, so the box emits rejected(), not accepted(). Closing the
    // window also brings about the deletion that showFor asks for.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

namespace TavoUnit {

namespace {

// True only when a regular reply came back. No session bus, an error reply and a timeout all give
// false, which makes the caller open the program's own window.
bool askFileManager(const QString& path) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItemProperties"));
    // The receiver is another process with its own working directory and expects URIs, so a
    // relative path is made absolute before it is converted.
    call << QStringList{QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString()} << QString();
    // The call blocks without running the event loop, so the interface stands still until the
    // answer comes, for three seconds at most.
    return bus.call(call, QDBus::Block, 3000).type() == QDBusMessage::ReplyMessage;
}

} // namespace

void ShowFileProperties(MessageService& messages, const QString& path) {
    switch (CheckPropertiesTarget(path)) {
    case tPropertiesTarget::FileNotFound:
        messages.ShowMsgBox(Lang(TavoLanguage::txtFileNotFound), tMsgKind::Error);
        return;
    case tPropertiesTarget::PathNotFound:
        messages.ShowMsgBox(Lang(TavoLanguage::txtPathNotFound), tMsgKind::Error);
        return;
    case tPropertiesTarget::File:
    case tPropertiesTarget::Folder:
        break;
    }
    if (!askFileManager(path))
        TfrmFileProperties::showFor(path);
}

} // namespace TavoUnit
