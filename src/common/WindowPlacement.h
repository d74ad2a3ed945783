#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <optional>
#include <utility>

// Where windows go on the work area (the primary screen less its panels), within the area's own
// rectangle: with a panel on the left or at the top, its left and top edges are not 0.
namespace TavoUnit {

// Placement codes of PlaceOnWorkArea.
enum tPlacement : std::uint8_t { plCenter = 0, plLeft = 1, plTop = 2, plRight = 3, plBottom = 4 };

// The position at which a window of this rectangle lies inside the work area; the caller sets
// the window's top, then its left, from it.
QPoint ClampToWorkArea(const QRect& workArea, int left, int top, int width, int height);

// The position for a window of this size: centred (code 0), at the left or top (1, 2), at the
// right or bottom (3, 4); a window larger than the area at its left or top.
QPoint PlaceOnWorkArea(const QRect& workArea, int width, int height, std::uint8_t horizontal,
                       std::uint8_t vertical);

// A window's size no larger than the work area, either way: a window made for a larger screen
// (or a scale factor that leaves fewer pixels) keeps its caption buttons on the screen.
inline QSize FitToWorkArea(const QRect& workArea, QSize size) {
    return size.boundedTo(workArea.size()).expandedTo(QSize(1, 1));
}

// The rectangle of these four edges (right and bottom exclusive, as the platform counts them).
inline QRect MakeRect(int left, int top, int right, int bottom) {
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

// A borderless window dragged by its surface with any mouse button. Points are on the screen:
// the window keeps the press point under the pointer, and the release pulls it back inside
// the work area. Screen points, not the pressed control's, because the window server may apply
// a move after it has reported the next pointer position relative to the old place.
class tWindowDrag {
public:
    // A press, with any button, even during a drag: the drag starts again from here.
    void Press(QPoint window, QPoint pointer) {
        dragging_ = true;
        windowAtPress_ = window;
        pointerAtPress_ = pointer;
    }

    bool Dragging() const { return dragging_; }

    // Where the window goes for the pointer at this point; nothing when no drag runs.
    std::optional<QPoint> Move(QPoint pointer) const {
        if (!dragging_)
            return std::nullopt;
        return windowAtPress_ + (pointer - pointerAtPress_);
    }

    // Ends the drag: the place of the window's rectangle inside the work area (ClampToWorkArea);
    // nothing when no drag ran.
    std::optional<QPoint> Release(const QRect& workArea, const QRect& window) {
        if (!std::exchange(dragging_, false))
            return std::nullopt;
        return ClampToWorkArea(workArea, window.x(), window.y(), window.width(), window.height());
    }

private:
    bool dragging_ = false;
    QPoint windowAtPress_;
    QPoint pointerAtPress_;
};

} // namespace TavoUnit
