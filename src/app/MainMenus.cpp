/*
 * Builds the main window's menu bar, its two-page toolbar and the title's popup menu, and keeps
 * their texts and states in step with the language and the open picture. The constructor creates
 * every item with an object name; action() later finds items by that name, and retranslate and
 * setPictureLoaded work through it. Menu items start without text, so retranslate has to run
 * before the menus are of use. Clicks in the menu bar and on the toolbar leave as signals of this
 * class, while the title menu's items are only named and tagged here, and connected by whoever
 * uses them.
 */
#include "app/MainMenus.h"

#include "controls/MenuImages.h"
#include "controls/TavoCursorSlots.h"
#include "controls/WindowHelpers.h"
#include "settings/TavoLanguage.h"
#include "settings/uDataTexts.h"
#include "title/StandardColors.h"

#include <QAction>
#include <QFrame>
#include <QMenu>
#include <QMenuBar>
#include <QStackedWidget>
#include <QToolButton>

using TavoControls::MenuImage;
using TavoUnit::SetSlotCursor;

namespace {

// The toolbar buttons: name, caption, hint, image, colour; English widths, Russian widths.
struct ToolButton {
    const char* name;
    const tLangText* caption;
    const tLangText* hint;
    int image;
    QColor color;
    int widthEnglish, widthRussian;
};

// The rows must stand in the order of tToolButton, because button() and the connections use the
// enum value as the index into the arrays filled from this table. The caption and hint are kept as
// pointers, so building the table reads none of the texts.
const ToolButton kToolButtons[5] = {
    {"btnExit", &TavoLanguage::txtExit, &TavoLanguage::txtExitHint, 0, QColor(255, 0, 0), 58, 68},
    {"btnOpen", &TavoLanguage::txtOpen, &TavoLanguage::txtOpenHint, 4, QColor(0, 0, 255), 68, 88},
    {"btnText", &uData::txtText, &uData::txtTextHint, 18, QColor(128, 0, 128), 58, 68},
    {"btnEdge", &uData::txtBorder, &uData::txtBorderHint, 9, QColor(128, 128, 0), 68, 78},
    {"btnSave", &TavoLanguage::txtSave, &TavoLanguage::txtSaveHint, 5, QColor(0, 0, 128), 68, 98},
};

// Every item's text. In Russian two items end in eight blanks, which keeps the menu as wide as
// its longest Russian item's shortcut column.
struct ItemText {
    // Must equal an object name set in createMenus or createTitleMenu: retranslate uses the action
    // it finds without a null check. The colour items pm_0 to pm_16 are not in this table;
    // retranslate gives them their texts in a loop of its own.
    const char* name;
    const tLangText* text;
    bool russianPadding = false;
};

// clang-format off
const ItemText kItemTexts[] = {
    {"mnFile",        &TavoLanguage::txtFile},
    {"mnOpen",        &TavoLanguage::txtOpen},
    {"mnSave",        &TavoLanguage::txtSave},
    {"mnProperties",  &TavoLanguage::txtProperties, true},
    {"mnExit",        &TavoLanguage::txtExit},
    {"mnLanguage",    &TavoLanguage::txtLanguage},
    {"mnEnglish",     &TavoLanguage::txtEnglish},
    {"mnRussian",     &TavoLanguage::txtRussian},
    {"mnHelp",        &TavoLanguage::txtHelp},
    {"mnShow",        &TavoLanguage::txtShowWarnings},
    {"mnAbout",       &TavoLanguage::txtAbout, true},
    {"pmFont",        &TavoLanguage::txtFont},
    {"pmAlignment",   &TavoLanguage::txtAlignment},
    {"pmLeft",        &TavoLanguage::txtAlignLeft},
    {"pmCenter",      &TavoLanguage::txtCenter},
    {"pmRight",       &TavoLanguage::txtAlignRight},
    {"pmLocation",    &TavoLanguage::txtLocation},
    {"pmAbove",       &TavoLanguage::txtAbove},
    {"pmBelow",       &TavoLanguage::txtBelow},
    {"pmBackground",  &TavoLanguage::txtBackground},
    {"pmColor",       &uData::txtSetColor},
    {"pmBorder",      &uData::txtSetBorderColor},
    {"pmDefault",     &TavoLanguage::txtSetDefaults},
};
// clang-format on

QString colorItemName(int n) {
    return QStringLiteral("pm_%1").arg(n);
}

} // namespace

tMainMenus::tMainMenus(QWidget& window) : QObject(&window), window_(window) {
    createMenus(window);
    createToolbar(window);
    createTitleMenu(window);
}

QAction* tMainMenus::action(const char* name) const {
    // Searches the whole tree of children below the window and returns null for an unknown name. A
    // menu and its menuAction share one name, and the type QAction picks the action. Names must
    // therefore stay unique among the window's actions.
    return window_.findChild<QAction*>(QString::fromLatin1(name));
}

QToolButton* tMainMenus::button(tToolButton which, bool russian) const {
    return (russian ? russian_ : english_)[std::size_t(which)];
}

void tMainMenus::createMenus(QWidget& window) {
    menuBar_ = new QMenuBar(&window);
    menuBar_->setObjectName(QStringLiteral("MainMenu"));
    // Keeps the bar a widget inside the window even where the platform has a system-wide menu bar;
    // the cursor and the corner widget below depend on that.
    menuBar_->setNativeMenuBar(false);
    const auto menu = [this](const char* name) {
        QMenu* m = menuBar_->addMenu(QString());
        m->setObjectName(QString::fromLatin1(name));
        // The menu's own action carries the name too, so that action("mnFile") finds it and
        // retranslate can reach the menu through it.
        m->menuAction()->setObjectName(QString::fromLatin1(name));
        return m;
    };
    const auto item = [](QMenu* menu, const char* name, int image) {
        QAction* action = menu->addAction(MenuImage(image), QString());
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    QMenu* file = menu("mnFile");
    QAction* open = item(file, "mnOpen", 4);
    open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(open, &QAction::triggered, this, &tMainMenus::openClicked);
    QAction* save = item(file, "mnSave", 5);
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(save, &QAction::triggered, this, &tMainMenus::saveClicked);
    file->addSeparator();
    connect(item(file, "mnProperties", 7), &QAction::triggered, this, &tMainMenus::propertiesClicked);
    file->addSeparator();
    QAction* exit = item(file, "mnExit", 0);
    exit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    connect(exit, &QAction::triggered, this, &tMainMenus::exitClicked);

    QMenu* language = menu("mnLanguage");
    // The tag is the language's index, 0 for English and 1 for Russian, the same numbers that
    // text() takes for the toolbar captions.
    connect(item(language, "mnEnglish", 2), &QAction::triggered, this, [this] { emit languageClicked(0); });
    connect(item(language, "mnRussian", 3), &QAction::triggered, this, [this] { emit languageClicked(1); });

    mnHelp_ = menu("mnHelp");
    connect(item(mnHelp_, "mnShow", 10), &QAction::triggered, this, &tMainMenus::showWarningsClicked);
    mnHelp_->addSeparator();
    connect(item(mnHelp_, "mnAbout", 1), &QAction::triggered, this, &tMainMenus::aboutClicked);
    SetSlotCursor(menuBar_, TavoCursor::crHand3D);
    TavoUnit::RightJustifyMenuItem(*menuBar_, *mnHelp_, true);
    // If the top right corner holds a menu bar of its own, it needs the cursor as well. With no
    // corner widget the cast gives null and nothing happens.
    if (auto* corner = qobject_cast<QMenuBar*>(menuBar_->cornerWidget(Qt::TopRightCorner)))
        SetSlotCursor(corner, TavoCursor::crHand3D);
}

void tMainMenus::createToolbar(QWidget& window) {
    toolbar_ = new QWidget(&window);
    toolbar_->setObjectName(QStringLiteral("toolbar"));
    toolbar_->setFixedHeight(26);
    auto* grip = new QFrame(toolbar_);
    grip->setGeometry(3, 1, 4, 24);
    grip->setFrameShape(QFrame::Panel);
    grip->setFrameShadow(QFrame::Raised);

    toolbarPages_ = new QStackedWidget(toolbar_);
    toolbarPages_->setObjectName(QStringLiteral("toolbarPages"));
    toolbarPages_->setGeometry(10, 0, 600, 26);
    const QFont bold = TavoUnit::PixelFont("MS Sans Serif", 11, true);
    // The English page must come first, since each Russian button is copied from the finished
    // English one. Captions and hints are fixed per page, so a change of language only has to
    // switch the page.
    for (int page = 0; page < 2; ++page) {
        auto* holder = new QWidget(toolbarPages_);
        holder->setObjectName(page == 0 ? QStringLiteral("pageEnglish") : QStringLiteral("pageRussian"));
        int x = 0;
        for (std::size_t i = 0; i < 5; ++i) {
            const ToolButton& b = kToolButtons[i];
            auto* button = new QToolButton(holder);
            // A speed button: clicked, never focused, so Space or Enter never reaches Exit unseen.
            button->setFocusPolicy(Qt::NoFocus);
            button->setObjectName(QString::fromLatin1(b.name) +
                                  (page == 0 ? QStringLiteral("_E") : QStringLiteral("_R")));
            button->move(x, 2);
            const int width = page == 0 ? b.widthEnglish : b.widthRussian;
            // Each button is followed by a gap of two pixels, which the separator fills. On the
            // English page Exit takes 0 to 57, its separator stands at 58 and Open starts at 60.
            x += width + 2;
            if (page == 0) {
                button->setAutoRaise(true);
                button->setFont(bold);
                TavoUnit::SetTextColor(button, b.color);
                button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
                button->setIcon(MenuImage(b.image));
                button->setFixedSize(width, 22);
                button->setText(b.caption->text(0));
                TavoUnit::SetHint(button, b.hint->text(0));
                SetSlotCursor(button, TavoCursor::crHand3D);
                english_[i] = button;
            } else {
                TavoUnit::CopySpeedButton(*button, *english_[i], b.caption->text(1), b.hint->text(1));
                // Set again after the copy, because the Russian captions have their own widths.
                button->setFixedSize(width, 22);
                russian_[i] = button;
            }
            auto* separator = new QFrame(holder);
            separator->setFrameShape(QFrame::VLine);
            separator->setFrameShadow(QFrame::Sunken);
            separator->setGeometry(x - 2, 2, 2, 22);
            // Index 2 is Text, so the separators after Text, Border and Save are collected from
            // both pages, six in all, to be hidden together with those buttons.
            if (i >= 2)
                modeSeparators_.push_back(separator);
        }
        toolbarPages_->addWidget(holder);
    }
    // The Russian buttons click their English twins, so one connection serves both pages.
    const auto clicked = [this](tToolButton which, void (tMainMenus::*signal)()) {
        connect(english_[std::size_t(which)], &QToolButton::clicked, this, signal);
    };
    clicked(tToolButton::Exit, &tMainMenus::exitClicked);
    clicked(tToolButton::Open, &tMainMenus::openClicked);
    clicked(tToolButton::Text, &tMainMenus::textClicked);
    clicked(tToolButton::Border, &tMainMenus::borderClicked);
    clicked(tToolButton::Save, &tMainMenus::saveClicked);
}

void tMainMenus::createTitleMenu(QWidget& window) {
    pmText_ = new QMenu(&window);
    pmText_->setObjectName(QStringLiteral("pmText"));
    const auto item = [](QMenu* menu, const QString& name, int image, int tag) {
        QAction* action = menu->addAction(MenuImage(image), QString());
        action->setObjectName(name);
        // The tag travels as the action's data for its handler to read. It is unique only within a
        // submenu: pmLeft and pmAbove both carry 0.
        action->setData(tag);
        return action;
    };
    const auto submenu = [](QMenu* parent, const char* name, int image) {
        QMenu* menu = parent->addMenu(MenuImage(image), QString());
        menu->setObjectName(QString::fromLatin1(name));
        menu->menuAction()->setObjectName(QString::fromLatin1(name));
        SetSlotCursor(menu, TavoCursor::crHand3D);
        return menu;
    };
    item(pmText_, QStringLiteral("pmFont"), 6, 0);
    QMenu* alignment = submenu(pmText_, "pmAlignment", 11);
    item(alignment, QStringLiteral("pmLeft"), 12, 0);
    // The tags do not follow the menu's order: Left is 0, Center 2 and Right 1.
    item(alignment, QStringLiteral("pmCenter"), 14, 2);
    item(alignment, QStringLiteral("pmRight"), 13, 1);
    QMenu* location = submenu(pmText_, "pmLocation", 15);
    item(location, QStringLiteral("pmAbove"), 16, 0);
    item(location, QStringLiteral("pmBelow"), 17, 1);
    QMenu* background = submenu(pmText_, "pmBackground", 8);
    QMenu* colors = submenu(background, "pmColor", 20);
    // Seventeen items: pm_0 has image 20 and the tag -2 in place of a colour, and pm_1 to pm_16
    // have images 21 to 36 and StandardColors entries 0 to 15. The same range is walked in
    // retranslate, so both loops must change together.
    for (int n = 0; n <= 16; ++n)
        item(colors, colorItemName(n), 20 + n, n == 0 ? -2 : StandardColors[std::size_t(n - 1)]);
    item(background, QStringLiteral("pmBorder"), 20, 0);
    item(pmText_, QStringLiteral("pmDefault"), 19, 0);
    SetSlotCursor(pmText_, TavoCursor::crHand3D);
}

// Lang is not told the language, while the padding, the enabled items and the toolbar page follow
// the parameter. The program's language must therefore already be the one passed in.
void tMainMenus::retranslate(bool russian) {
    const QString padding = russian ? QString(8, QLatin1Char(' ')) : QString();
    for (const ItemText& row : kItemTexts) {
        QAction* item = action(row.name);
        const QString text = Lang(*row.text) + (row.russianPadding ? padding : QString());
        if (QMenu* menu = item->menu())
            menu->setTitle(text);
        item->setText(text);
    }
    // The temporary Latin-1 name lives until the end of the whole statement, long enough for
    // action() to copy it. ColorMenuTexts needs an entry for each n from 0 to 16.
    for (int n = 0; n <= 16; ++n)
        action(colorItemName(n).toLatin1().constData())
            ->setText(Lang(TavoLanguage::ColorMenuTexts[std::size_t(n)]));
    // Only the other language can be chosen: in Russian, mnEnglish is enabled and mnRussian is
    // disabled.
    action("mnEnglish")->setEnabled(russian);
    action("mnRussian")->setEnabled(!russian);
    toolbarPages_->setCurrentIndex(russian ? 1 : 0);
}

void tMainMenus::setPictureLoaded(bool loaded) {
    action("mnSave")->setEnabled(loaded);
    action("mnProperties")->setEnabled(loaded);
    // Both pages are set, not just the one on show, so a later change of language finds the right
    // buttons. The loop runs from Text to the end and so relies on Exit and Open coming first in
    // the enum. Menu items are greyed out, but these buttons disappear.
    for (auto* page : {&english_, &russian_})
        for (std::size_t i = std::size_t(tToolButton::Text); i < 5; ++i)
            (*page)[i]->setVisible(loaded);
    for (QWidget* separator : modeSeparators_)
        separator->setVisible(loaded);
}
