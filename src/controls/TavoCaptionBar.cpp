/*
 * Paints the caption strip of a frameless window and does the work a frame would do: icon,
 * caption, buttons, system menu, moving and resizing. The button layout comes from buttonRect
 * alone, for painting and hit testing alike, so the two cannot drift apart. Button clicks and menu
 * items meet in runCommand. A move or resize is offered to the compositor first; if it declines,
 * dragging_ or resizing_ is set, and the mouse and key handlers act on that state until finishMove
 * or finishResize clears it and lets go of the grabs.
 */
#include "controls/TavoCaptionBar.h"

#include "common/TavoType.h"
#include "common/WindowPlacement.h"
#include "controls/WindowHelpers.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <utility>

// The window is both the parent, which owns the bar, and the target of its commands, so it must
// not be null.
TavoCaptionBar::TavoCaptionBar(QWidget* window)
    : QWidget(window), window_(window), start_(palette().color(QPalette::Active, QPalette::Highlight)),
      end_(Qt::black), menu_(TavoUnit::StandardSystemMenu()) {
    setObjectName(QStringLiteral("captionBar"));
    setFixedHeight(kHeight);
    font_ = QFont(QStringLiteral("Trebuchet MS"));
    font_.setPixelSize(13);
    font_.setBold(true);
}

// The native title is set along with the painted one, because a frameless window still shows its
// title outside itself, as in a task list.
void TavoCaptionBar::setCaption(const QString& text) {
    caption_ = text;
    window_->setWindowTitle(text);
    update();
}

void TavoCaptionBar::setGradient(const QColor& start, const QColor& end) {
    start_ = start;
    end_ = end;
    update();
}

void TavoCaptionBar::setCaptionFont(const QFont& font, const QColor& color) {
    font_ = font;
    textColor_ = color;
    update();
}

void TavoCaptionBar::setIcon(const QIcon& icon) {
    icon_ = icon;
    update();
}

void TavoCaptionBar::setButtons(bool minimize, bool maximize, bool close) {
    minimizeButton_ = minimize;
    maximizeButton_ = maximize;
    closeButton_ = close;
    update();
}

QRect TavoCaptionBar::buttonRect(int command) const {
    // From the right: Close, then Maximise, then Minimise; square, two pixels inside the bar.
    const int side = height() - 4;
    // Hidden buttons take no slot, so the others close up to the right. In a bar 200 wide and 20
    // high, side is 16 and Close, Maximise and Minimise start at x = 180, 162 and 144; without
    // Maximise, Minimise moves to 162.
    int slot = 0;
    for (const auto& [shown, which] : {std::pair{closeButton_, int(TavoUnit::scClose)},
                                       std::pair{maximizeButton_, int(TavoUnit::scMaximize)},
                                       std::pair{minimizeButton_, int(TavoUnit::scMinimize)}}) {
        if (!shown)
            continue;
        const QRect r(width() - 2 - (slot + 1) * (side + 2), 2, side, side);
        if (which == command)
            return r;
        ++slot;
    }
    return {};
}

// Returns 0 when no button is hit, so 0 cannot serve as a button's command. A hidden button has an
// empty rectangle, which contains no point.
int TavoCaptionBar::buttonAt(const QPoint& pos) const {
    for (int command : {int(TavoUnit::scClose), int(TavoUnit::scMaximize), int(TavoUnit::scMinimize)})
        if (buttonRect(command).contains(pos))
            return command;
    return 0;
}

QRect TavoCaptionBar::iconRect() const {
    return QRect(2, (height() - 16) / 2, 16, 16);
}

void TavoCaptionBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QLinearGradient gradient(rect().topLeft(), rect().topRight());
    gradient.setColorAt(0, start_);
    gradient.setColorAt(1, end_);
    p.fillRect(rect(), gradient);
    if (!icon_.isNull())
        icon_.paint(&p, iconRect());
    p.setFont(font_);
    p.setPen(textColor_);
    // QRect::right() is the last pixel inside, 17 here, so the text starts at 22 when there is an
    // icon.
    const int left = icon_.isNull() ? 4 : iconRect().right() + 5;
    // The caption ends four pixels before the leftmost button shown: at 140 in a bar 200 wide with
    // all three. The width is held at zero or more below, for bars too narrow to leave any room.
    int right = width() - 4;
    for (int command : {int(TavoUnit::scClose), int(TavoUnit::scMaximize), int(TavoUnit::scMinimize)})
        if (const QRect r = buttonRect(command); !r.isEmpty())
            right = std::min(right, r.left() - 4);
    p.drawText(QRect(left, 0, std::max(0, right - left), height()),
               Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, caption_);
    paintButtons(p);
}

void TavoCaptionBar::paintButtons(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int command : {int(TavoUnit::scClose), int(TavoUnit::scMaximize), int(TavoUnit::scMinimize)}) {
        const QRect r = buttonRect(command);
        if (r.isEmpty())
            continue;
        // A small raised face with its glyph, sunken while pressed.
        p.fillRect(r, palette().color(QPalette::Button));
        // Follows the press alone, not the pointer: the button stays sunken until the mouse is
        // released, even when the pointer has left it.
        const bool down = pressedButton_ == command;
        p.setPen(palette().color(down ? QPalette::Dark : QPalette::Light));
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(palette().color(down ? QPalette::Light : QPalette::Shadow));
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
        // The face of 16 pixels leaves a glyph square of 8, shifted one pixel down and right while
        // pressed.
        const QRect g = r.adjusted(4, 4, -4, -4).translated(down ? 1 : 0, down ? 1 : 0);
        p.setPen(QPen(palette().color(QPalette::ButtonText), 2));
        if (command == TavoUnit::scClose) {
            p.drawLine(g.topLeft(), g.bottomRight());
            p.drawLine(g.topRight(), g.bottomLeft());
        } else if (command == TavoUnit::scMaximize) {
            p.setPen(QPen(palette().color(QPalette::ButtonText), 1));
            // A one-pixel outline covers one pixel more than the rectangle's size, hence the cut
            // at the right and bottom.
            p.drawRect(g.adjusted(0, 0, -1, -1));
            p.drawLine(g.left(), g.top() + 1, g.right() - 1, g.top() + 1);
        } else {
            p.drawLine(g.left(), g.bottom(), g.right() - 1, g.bottom());
        }
    }
}

// Built anew from menu_ at each opening, so changes made through systemMenu() and the window's
// present state show the next time. Blocks in exec until the menu is closed.
void TavoCaptionBar::showSystemMenu(const QPoint& at) {
    QMenu menu(this);
    for (const TavoUnit::tSystemMenuItem& item : menu_) {
        if (item.isSeparator()) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(TavoUnit::ShownSystemMenuText(item));
        const int command = item.command;
        const bool maximized = window_->isMaximized();
        // Restore and Maximise exclude each other: whichever would change nothing is greyed.
        if ((command == TavoUnit::scRestore && !maximized) || (command == TavoUnit::scMaximize && maximized))
            action->setEnabled(false);
        connect(action, &QAction::triggered, this, [this, command] { runCommand(command); });
    }
    menu.exec(at);
}

void TavoCaptionBar::runCommand(int command) {
    // Commands not listed here are ignored, so a menu item with an unknown number does nothing.
    switch (command) {
    case TavoUnit::scRestore:
        window_->showNormal();
        break;
    case TavoUnit::scMaximize:
        if (window_->isMaximized()) // the frame's button goes back; the menu item is greyed then
            window_->showNormal();
        else
            window_->showMaximized();
        break;
    case TavoUnit::scMinimize:
        window_->showMinimized();
        break;
    case TavoUnit::scClose:
        window_->close();
        break;
    // Begun once the menu has closed and let go of the mouse and the keyboard.
    case TavoUnit::scMove:
        QTimer::singleShot(0, this, &TavoCaptionBar::startMove);
        break;
    case TavoUnit::scSize:
        QTimer::singleShot(0, this, &TavoCaptionBar::startResize);
        break;
    case TavoUnit::kAboutCommand:
        TavoType::CallAboutProc();
        break;
    default:
        break;
    }
}

bool TavoCaptionBar::systemMove() {
    return TavoUnit::StartCompositorMove(*window_);
}

void TavoCaptionBar::startMove() {
    // When the compositor takes the move, the bar sets no state and grabs nothing, and finishMove
    // is not run for it.
    if (window_->isMaximized() || systemMove())
        return;
    // As the system's Move: the pointer goes to the caption's middle and carries the window; the
    // arrow keys move it too; a click or Enter ends the move, Esc puts the window back.
    dragging_ = true;
    keyboardMove_ = true;
    // Kept for Esc, which puts the window back here before finishMove runs.
    moveStart_ = window_->pos();
    const QPoint middle = mapToGlobal(rect().center());
    QCursor::setPos(middle);
    // The same measure as in mousePressEvent, from the frame's corner to the pointer, so
    // mouseMoveEvent serves both kinds of move.
    dragOffset_ = middle - window_->frameGeometry().topLeft();
    setMouseTracking(true); // no button is down: without it Qt drops the pointer's moves
    grabMouse(Qt::SizeAllCursor);
    grabKeyboard();
}

void TavoCaptionBar::startResize() {
    if (window_->isMaximized())
        return;
    if (TavoUnit::StartCompositorResize(*window_, Qt::BottomEdge | Qt::RightEdge))
        return;
    resizing_ = true;
    // The whole geometry is kept, for Esc to restore.
    resizeStart_ = window_->geometry();
    QCursor::setPos(window_->frameGeometry().bottomRight());
    setMouseTracking(true); // no button is down: without it Qt drops the pointer's moves
    grabMouse(Qt::SizeFDiagCursor);
    grabKeyboard();
}

// Undoes the tracking and both grabs of startResize. Each way out of a resize must pass through
// here, or the bar would go on holding the mouse and keyboard.
void TavoCaptionBar::finishResize() {
    resizing_ = false;
    setMouseTracking(false);
    releaseMouse();
    releaseKeyboard();
}

// Keys matter during a move or resize begun from the system menu, when the bar holds the keyboard.
// Arrow keys go in steps of eight pixels, and keys without a meaning there are swallowed.
void TavoCaptionBar::keyPressEvent(QKeyEvent* event) {
    constexpr int kStep = 8;
    if (dragging_ && keyboardMove_) {
        QPoint to = window_->pos();
        switch (event->key()) {
        case Qt::Key_Left:
            to.rx() -= kStep;
            break;
        case Qt::Key_Right:
            to.rx() += kStep;
            break;
        case Qt::Key_Up:
            to.ry() -= kStep;
            break;
        case Qt::Key_Down:
            to.ry() += kStep;
            break;
        case Qt::Key_Escape:
            window_->move(moveStart_);
            finishMove();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            finishMove();
            return;
        default:
            return;
        }
        window_->move(to);
        // The pointer stays on the caption, so that it can take over from the keys.
        QCursor::setPos(window_->frameGeometry().topLeft() + dragOffset_);
        return;
    }
    // Outside a move or resize the key goes to the default handling, which lets it travel on to
    // the parent.
    if (!resizing_) {
        QWidget::keyPressEvent(event);
        return;
    }
    QSize size = window_->size();
    switch (event->key()) {
    case Qt::Key_Left:
        size.rwidth() -= kStep;
        break;
    case Qt::Key_Right:
        size.rwidth() += kStep;
        break;
    case Qt::Key_Up:
        size.rheight() -= kStep;
        break;
    case Qt::Key_Down:
        size.rheight() += kStep;
        break;
    case Qt::Key_Escape:
        window_->setGeometry(resizeStart_);
        finishResize();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        finishResize();
        return;
    default:
        return;
    }
    // Never below the minimum: with a minimum width of 200, Left at 204 gives 196, which is raised
    // to 200.
    window_->resize(size.expandedTo(window_->minimumSize()));
}

// The order of the tests matters: a running resize or menu move takes the click for itself, then
// come the buttons, then the menu, and what is left of the bar starts a drag. The release after an
// ending click finds no state set and does nothing.
void TavoCaptionBar::mousePressEvent(QMouseEvent* event) {
    if (resizing_) {
        finishResize();
        return;
    }
    if (dragging_ && keyboardMove_) { // a click ends the system menu's move
        finishMove();
        return;
    }
    if (event->button() == Qt::LeftButton) {
        if (const int command = buttonAt(event->pos())) {
            pressedButton_ = command;
            update();
            return;
        }
    }
    if (event->button() == Qt::RightButton ||
        (event->button() == Qt::LeftButton && iconRect().contains(event->pos()))) {
        showSystemMenu(event->globalPosition().toPoint());
        return;
    }
    if (event->button() == Qt::LeftButton && !window_->isMaximized()) {
        if (systemMove())
            return;
        dragging_ = true;
        // Holds the grabbed point under the pointer: with the frame at (100, 50) and a press at
        // (130, 60) the offset is (30, 10), so a pointer at (200, 90) puts the window at (170,
        // 80).
        dragOffset_ = event->globalPosition().toPoint() - window_->frameGeometry().topLeft();
    }
}

void TavoCaptionBar::mouseMoveEvent(QMouseEvent* event) {
    if (resizing_) {
        // The upper-left corner stays fixed, so the pointer's distance from it is the new size: a
        // window at (100, 100) and a pointer at (400, 300) give 300 x 200.
        const QPoint corner = event->globalPosition().toPoint() - window_->geometry().topLeft();
        window_->resize(QSize(corner.x(), corner.y()).expandedTo(window_->minimumSize()));
        return;
    }
    if (dragging_)
        window_->move(event->globalPosition().toPoint() - dragOffset_);
}

void TavoCaptionBar::mouseReleaseEvent(QMouseEvent* event) {
    if (pressedButton_) {
        // A button acts when the mouse is released over it, as a window frame's do.
        const int command = std::exchange(pressedButton_, 0);
        update();
        if (buttonAt(event->pos()) == command)
            runCommand(command);
        return;
    }
    if (dragging_ && event->button() == Qt::LeftButton)
        finishMove();
}

void TavoCaptionBar::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt sends this event in place of the second press, so a double click on a button runs its
    // command once, from the first click.
    if (buttonAt(event->pos()))
        return;
    // Never maximises: a double click is the way to the About window.
    event->accept();
    // Drops a drag still open, so that later mouse moves do not carry the window along.
    dragging_ = false;
    TavoType::CallAboutProc();
}

// Measures against the primary screen's work area, whichever screen the window is on; with no
// screen at all, the frame itself stands in for the area.
QPoint TavoCaptionBar::clampedPosition(const QRect& frame) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : frame;
    return TavoUnit::ClampToWorkArea(area, frame.x(), frame.y(), frame.width(), frame.height());
}

// The common end of mouse drags and menu moves, Esc included, so each of them is clamped and
// announced by moveFinished.
void TavoCaptionBar::finishMove() {
    dragging_ = false;
    // A plain mouse drag never grabbed the keyboard, so it is released only after a menu move.
    if (std::exchange(keyboardMove_, false))
        releaseKeyboard();
    setMouseTracking(false);
    releaseMouse();
    // Worked out once, before the two steps below, so both aim at the same target.
    const QPoint to = clampedPosition(window_->frameGeometry());
    // The top first, then the left, as the windows always did.
    window_->move(window_->x(), to.y());
    window_->move(to.x(), window_->y());
    emit moveFinished(to);
}
