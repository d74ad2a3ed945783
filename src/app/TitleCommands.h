#pragma once

#include <QObject>

#include <memory>

class QAction;
class TfrmOrnalis;
class tColorChooser;
class tFontChooser;

// The commands that change the title's look: the title menu pmText (font, alignment, location,
// background colour, defaults), the Text buttons that open it, and a click on "Text:". Each
// changes the document, writes what it changed to the settings file at once and brings the
// preview up to date; a refused write ends the command at the write.
class tTitleCommands : public QObject {
    Q_OBJECT
public:
    tTitleCommands(TfrmOrnalis& window, std::unique_ptr<tFontChooser> fonts,
                   std::unique_ptr<tColorChooser> colors);
    ~tTitleCommands() override;

    void pmFontClick();
    void AlignmentClick(QAction* sender);
    void LocationClick(QAction* sender);
    void pmColorClick(QAction* sender);
    void pmBorderClick();
    void pmDefaultClick();
    void btnTextClick();
    void lblTextClick();

    // The marks of the alignment and location submenus show these values.
    void MarkAlignment(int alignment);
    void MarkLocation(int location);

    // The dialogs, shared with the border dialog and replaced by tests.
    tColorChooser& colors() { return *colors_; }
    void setFontChooser(std::unique_ptr<tFontChooser> fonts);
    void setColorChooser(std::unique_ptr<tColorChooser> colors);

private:
    void connectItems();
    void takeBackground(int color);
    void scrollHorizontally(int alignment);
    void scrollVertically(int location);

    TfrmOrnalis& window_;
    std::unique_ptr<tFontChooser> fonts_;
    std::unique_ptr<tColorChooser> colors_;
};
