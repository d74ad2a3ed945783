/*
 * Edits a window's system menu and the application's own menu as plain lists. Both Trim functions
 * delete items at positions that count on the order of StandardSystemMenu, then hand the two lists
 * to addAbout. A change to that order means working out the positions again.
 */
#include "common/SystemMenuModel.h"

#include <QCoreApplication>

namespace TavoUnit {

namespace {

void addAbout(tSystemMenu& window, tSystemMenu& application, int aboutCommand) {
    if (aboutCommand != 0) {
        // The command is always 2024, whatever non-zero value is passed.
        window.push_back({});
        window.push_back({QStringLiteral("&About..."), kAboutCommand});
        if (!application.empty())
            application[0] = {QStringLiteral("&About..."), kAboutCommand};
        // The item after the new "&About..." goes too; a menu of one item is left as it is.
        DeleteMenuItemAt(application, 1);
    } else {
        // Each deletion moves the rest up, so position 0 three times takes the first three items.
        for (int i = 0; i < 3; ++i)
            DeleteMenuItemAt(application, 0);
    }
}

} // namespace

tSystemMenu StandardSystemMenu() {
    return {{QStringLiteral("&Restore"), scRestore},   {QStringLiteral("&Move"), scMove},
            {QStringLiteral("&Size"), scSize},         {QStringLiteral("Mi&nimize"), scMinimize},
            {QStringLiteral("Ma&ximize"), scMaximize}, {},
            {QStringLiteral("&Close"), scClose}};
}

QString ShownSystemMenuText(const tSystemMenuItem& item) {
    switch (item.command) {
    case scRestore:
    case scMove:
    case scSize:
    case scMinimize:
    case scMaximize:
    case scClose:
        // The English text, its "&" included, is the lookup key; a text without a translation
        // comes back unchanged.
        return QCoreApplication::translate("QMdiSubWindow", item.text.toUtf8().constData());
    default:
        return item.text;
    }
}

void DeleteMenuItemAt(tSystemMenu& menu, int position) {
    if (position >= 0 && position < int(menu.size()))
        menu.erase(menu.begin() + position);
}

void TrimMainSystemMenu(tSystemMenu& window, tSystemMenu& application, bool keepItems, int aboutCommand) {
    // Positions count in the list as already shortened: 0, 1, 2 take Restore, Size and Maximize
    // from the standard menu.
    if (!keepItems)
        for (int position : {0, 1, 2})
            DeleteMenuItemAt(window, position);
    addAbout(window, application, aboutCommand);
}

void TrimDialogSystemMenu(tSystemMenu& window, tSystemMenu& application, bool keepSizeItem,
                          int aboutCommand) {
    // After Restore has gone, position 2 is Minimize, then Maximize, then the separator; in the
    // other branch position 1 starts at Size.
    if (keepSizeItem)
        for (int position : {0, 2, 2, 2})
            DeleteMenuItemAt(window, position);
    else
        for (int position : {0, 1, 1, 1, 1})
            DeleteMenuItemAt(window, position);
    addAbout(window, application, aboutCommand);
}

QStringList MenuTexts(const tSystemMenu& menu) {
    QStringList texts;
    for (const tSystemMenuItem& item : menu)
        texts << (item.isSeparator() ? QStringLiteral("-") : item.text);
    return texts;
}

} // namespace TavoUnit
