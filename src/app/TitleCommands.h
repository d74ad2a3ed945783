#pragma once

#include <QObject>

#include <memory>

class QAction;
class tCommandHost;
class tFontChooser;
class tMainMenus;
class tTitleDocument;
struct tProgramContext;

// The commands that change the title's look: the title menu pmText (font, alignment, location,
// background colour, defaults), the Text buttons that open it, and a click on "Text:". Each
// changes the document, writes what it changed to the settings file at once and brings the
// preview up to date; a refused write ends the command at the write.
class tTitleCommands : public QObject {
    Q_OBJECT
public:
    tTitleCommands(tCommandHost& host, tTitleDocument& document, tProgramContext& context, tMainMenus& menus,
                   std::unique_ptr<tFontChooser> fonts, QObject* parent = nullptr);
    ~tTitleCommands() override;

    void pmFontClick();
    void AlignmentClick(QAction* sender);
    void LocationClick(QAction* sender);
    void pmColorClick(QAction* sender);
    void pmBorderClick();
    void pmDefaultClick();
    void btnTextClick();
    void lblTextClick();

    // The menus' marks show the document's alignment and place.
    void showLook();
    // The marks of the alignment and location submenus show these values.
    void MarkAlignment(int alignment);
    void MarkLocation(int location);

    // The font dialog; tests put their own here.
    void setFontChooser(std::unique_ptr<tFontChooser> fonts);

private:
    void connectItems();
    void takeBackground(int color);
    tCommandHost& host_;
    tTitleDocument& document_;
    tProgramContext& context_;
    tMainMenus& menus_;
    std::unique_ptr<tFontChooser> fonts_;
};
