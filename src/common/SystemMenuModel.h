#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// A window's system menu as a list of items, edited by position the way the program has always
// edited it. The caption bar draws its menu from this model.
namespace TavoUnit {

inline constexpr int kAboutCommand = 2024;

enum tSystemCommand {
    scRestore = 0xF120,
    scMove = 0xF010,
    scSize = 0xF000,
    scMinimize = 0xF020,
    scMaximize = 0xF030,
    scClose = 0xF060,
};

struct tSystemMenuItem {
    QString text; // empty for a separator
    int command = 0;

    bool isSeparator() const { return text.isEmpty(); }
    friend bool operator==(const tSystemMenuItem&, const tSystemMenuItem&) = default;
};

using tSystemMenu = std::vector<tSystemMenuItem>;

// The text a menu item is shown with: the window frame's own items in the language of Qt's
// installed translation (its texts for a subwindow's menu, "&Move" as "&Переместить"); the
// program's own items (About) as they are.
QString ShownSystemMenuText(const tSystemMenuItem& item);

// Restore, Move, Size, Minimize, Maximize, a separator, Close.
tSystemMenu StandardSystemMenu();

// Deletes the item at a position; a position that does not exist deletes nothing.
void DeleteMenuItemAt(tSystemMenu& menu, int position);

// The main window's menu (KeepItems true: all items stay) and the application's own menu,
// edited as the program does: with an About command, a separator and "&About..." (2024) are
// appended to the window's menu, and the application menu's first item becomes "&About...".
void TrimMainSystemMenu(tSystemMenu& window, tSystemMenu& application, bool keepItems, int aboutCommand);

// The same for a dialog: KeepSizeItem true leaves Move, Size and Close; false leaves Move and
// Close.
void TrimDialogSystemMenu(tSystemMenu& window, tSystemMenu& application, bool keepSizeItem, int aboutCommand);

// The texts of the items, for tests and for drawing ("-" for a separator).
QStringList MenuTexts(const tSystemMenu& menu);

} // namespace TavoUnit
