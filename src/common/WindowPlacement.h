#pragma once

#include <QPoint>
#include <QRect>

#include <cstdint>

// Where windows go on the work area (the primary screen less its panels). The rules compare
// with the work area's width and height, not its right and bottom edges: with a panel on the
// left or at the top the two differ, and the program has always placed windows this way.
namespace TavoUnit {

// Placement codes of PlaceOnWorkArea.
enum tPlacement : std::uint8_t { plCenter = 0, plLeft = 1, plTop = 2, plRight = 3, plBottom = 4 };

// The position at which a window of this rectangle lies inside the work area; the caller sets
// the window's top, then its left, from it.
QPoint ClampToWorkArea(const QRect& workArea, int left, int top, int width, int height);

// The position for a window of this size: centred (code 0), at the left or top (1, 2), at the
// right or bottom (3, 4). Centring uses the work area's size only.
QPoint PlaceOnWorkArea(const QRect& workArea, int width, int height, std::uint8_t horizontal,
                       std::uint8_t vertical);

// The rectangle of these four edges (right and bottom exclusive, as the platform counts them).
inline QRect MakeRect(int left, int top, int right, int bottom) {
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

} // namespace TavoUnit
