#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <Qt>

class QColor;
class QFileDialog;
class QIcon;
class QLabel;
class QMenu;
class QMenuBar;
class QPainter;
class QPalette;
class QRect;
class QToolButton;
class QWidget;
class TTavoBitBtn;

namespace TavoUnit {

// A font of a face at a size in pixels, as the window designs give them.
QFont PixelFont(const char* family, int pixels, bool bold = false, bool italic = false);

// The colour of a label's, check box's or button's caption.
void SetTextColor(QWidget* widget, const QColor& color);

// Gives the widget one of the program's cursor slots (nothing happens before they are set up).
void SetSlotCursor(QWidget* widget, int slot);

// Where the compositor owns the windows' places (Wayland), asks it to move the window with the
// pointer, or to size it from the given edges; false where the program places its windows itself
// (its own moves keep the pull back onto the work area there).
bool CompositorPlacesWindows();
bool StartCompositorMove(QWidget& window);
bool StartCompositorResize(QWidget& window, Qt::Edges edges);

// The tooltip of a hint " text |": the short part before the bar, "\r" breaking lines.
QString HintText(const QString& hint);
void SetHint(QWidget* widget, const QString& hint);

// Builds one toolbar button from another: the hand cursor, the look, glyph and click handler
// of Source, with its own caption and hint.
void CopySpeedButton(QToolButton& target, const QToolButton& source, const QString& caption,
                     const QString& hint);

// The same for hover buttons: cursor, look, hover colour and style, glyph and click handler.
void CopyTavoBitBtn(TTavoBitBtn& target, const TTavoBitBtn& source, const QString& caption,
                    const QString& hint);

// Moves the menu (and any after it) to the right end of the menu bar, where Help has always
// stood: it goes onto a second bar in the main bar's right corner.
void RightJustifyMenuItem(QMenuBar& menuBar, QMenu& menu, bool rightJustify);

// Opens the menu at the button's lower-left corner; with keepOnScreen, a menu that would run
// past the screen's right edge is moved right by its width and two pixels, as always.
void PopupUnderButton(QWidget* button, QMenu* menu, bool keepOnScreen, int menuWidth);

// Puts the five texts on Qt's own file dialog: accept and reject buttons, the file-type,
// file-name and look-in labels. An empty text leaves Qt's own.
void SetDialogButtonTexts(QFileDialog& dialog, const QString& ok, const QString& cancel, const QString& type,
                          const QString& name, const QString& folder);

// The file dialog's type list with its descriptions exactly as written ("Bitmaps   (*.bmp)",
// "JPEG (*.jpg;*.jpeg)"): Qt would fold their runs of blanks into one, and wants its patterns
// separated by blanks.
void SetNameFiltersAsWritten(QFileDialog& dialog, const QStringList& filters);

// One of the platform's small standard pictures (kind 0 to 25) in an image label; 21 is the
// size grip of a status line.
void StandardBitmap(QLabel& image, int kind);

// A one-pixel bevel on the rectangle's edges: the palette's light colour at the top and left
// when raised, at the bottom and right when lowered.
void DrawBevel(QPainter& painter, const QRect& rect, bool raised, const QPalette& palette);

// Draws the icon into the image label, scaled by the label's height.
void IconToImage(const QIcon& icon, QLabel& image, bool transparent);

} // namespace TavoUnit
