#pragma once

#include <QObject>

#include <array>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QStackedWidget;
class QToolButton;
class QWidget;

// The toolbar's buttons, in their order on both pages.
enum class tToolButton { Exit, Open, Text, Border, Save };

// The main window's menus, its two toolbar pages (English and Russian twins) and the title menu
// pmText, with one table that gives every item its text in either language.
class tMainMenus : public QObject {
    Q_OBJECT
public:
    // Builds everything as children of window; the menu bar and the toolbar are for the window
    // to lay out.
    explicit tMainMenus(QWidget& window);

    QMenuBar* menuBar() const { return menuBar_; }
    QWidget* toolbar() const { return toolbar_; }
    QStackedWidget* toolbarPages() const { return toolbarPages_; }
    QMenu* pmText() const { return pmText_; }
    // An item by name ("mnOpen", "pmCenter", "pm_3"); submenus by their own names ("pmAlignment").
    QAction* action(const char* name) const;
    // The button on the English or the Russian page.
    QToolButton* button(tToolButton which, bool russian) const;

    // Texts, hints and the toolbar page in the language; the menu items' enabled states that
    // depend on it.
    void retranslate(bool russian);
    // Save, Properties and the mode group (Text, Border, Save) only while a picture is open.
    void setPictureLoaded(bool loaded);

signals:
    void openClicked();
    void saveClicked();
    void propertiesClicked();
    void exitClicked();
    void languageClicked(int tag);
    void showWarningsClicked();
    void aboutClicked();
    void textClicked();
    void borderClicked();

private:
    void createMenus(QWidget& window);
    void createToolbar(QWidget& window);
    void createTitleMenu(QWidget& window);

    QWidget& window_;
    QMenuBar* menuBar_ = nullptr;
    QMenu* mnHelp_ = nullptr;
    QMenu* pmText_ = nullptr;
    QWidget* toolbar_ = nullptr;
    QStackedWidget* toolbarPages_ = nullptr;
    std::array<QToolButton*, 5> english_{};
    std::array<QToolButton*, 5> russian_{};
    std::vector<QWidget*> modeSeparators_; // the bevels after Text, Border and Save
};
