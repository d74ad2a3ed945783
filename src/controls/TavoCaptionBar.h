#pragma once

#include "common/SystemMenuModel.h"

#include <QColor>
#include <QIcon>
#include <QWidget>

class QMenu;
class QPainter;

// The caption bar every window of the program draws itself (the windows are frameless): the
// window's icon, which opens the system menu, and the caption on a gradient. A double click
// opens the About window and never maximises; dragging moves the window, and the end of a move
// pulls it back onto the work area (top first, then left).
class TavoCaptionBar : public QWidget {
    Q_OBJECT
public:
    explicit TavoCaptionBar(QWidget* window);

    void setCaption(const QString& text);
    QString caption() const { return caption_; }

    // The gradient runs from the start colour (the desktop's active caption colour unless set)
    // to the end colour.
    void setGradient(const QColor& start, const QColor& end);
    void setCaptionFont(const QFont& font, const QColor& color);
    void setIcon(const QIcon& icon);
    // The buttons at the right end of the bar, as the window's frame would have them: Close for
    // every window, Minimise and Maximise for the main window.
    void setButtons(bool minimize, bool maximize, bool close);
    // Where a button is drawn (empty when it is not shown): for tests and the mouse.
    QRect buttonRect(int command) const;

    // The system menu shown from the icon or a right click, as the trimming rules left it.
    TavoUnit::tSystemMenu& systemMenu() { return menu_; }

    // Runs a system-menu command: restore, move, size, minimise, maximise, close, About (2024).
    void runCommand(int command);

    // Where the window goes when a move ends at this position (the work-area rule).
    static QPoint clampedPosition(const QRect& frame);

    static constexpr int kHeight = 20;

signals:
    void moveFinished(const QPoint& position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QRect iconRect() const;
    int buttonAt(const QPoint& pos) const;
    void showSystemMenu(const QPoint& at);
    void finishMove();
    void paintButtons(QPainter& p);
    // "Size" from the system menu: the pointer or the arrow keys move the lower-right corner; a
    // click or Enter ends, Esc puts the window back as it was.
    void startMove();
    // Hands the move to the compositor where it places the windows; false where the program does.
    bool systemMove();
    void startResize();
    void finishResize();

    QWidget* window_;
    QString caption_;
    QColor start_, end_;
    QFont font_;
    QColor textColor_ = Qt::white;
    QIcon icon_;
    TavoUnit::tSystemMenu menu_;
    bool minimizeButton_ = false, maximizeButton_ = false, closeButton_ = false;
    int pressedButton_ = 0;
    bool dragging_ = false;
    bool keyboardMove_ = false; // the move began from the system menu
    QPoint moveStart_;
    bool resizing_ = false;
    QRect resizeStart_;
    QPoint dragOffset_;
};
