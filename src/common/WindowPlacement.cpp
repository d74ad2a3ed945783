/*
 * Computes window positions within a work area, from the arguments alone: one function corrects a
 * given position, the other derives one from placement codes. In both, a window too large for the
 * area ends at its left or top edge.
 */
#include "common/WindowPlacement.h"

namespace TavoUnit {

QPoint ClampToWorkArea(const QRect& workArea, int left, int top, int width, int height) {
    constexpr int margin = 1;
    const int wl = workArea.left(), wt = workArea.top();
    // QRect::right() would be one pixel less than this edge.
    const int wr = wl + workArea.width(), wb = wt + workArea.height(); // exclusive
    int x = left, y = top;
    // Every test looks at the arguments, never at a value an earlier step changed.
    if (left < wl + margin)
        x = wl;
    if (top < wt + margin)
        y = wt;
    // In an area from 0 to 1920, a window 200 wide at 1900 reaches 2100 and moves to 1720.
    if (wr - margin < left + width)
        x = wr - width;
    if (wb - margin < top + height)
        y = wb - height;
    // Larger than the area: its top-left corner shows.
    if (x < wl)
        x = wl;
    if (y < wt)
        y = wt;
    return {x, y};
}

QPoint PlaceOnWorkArea(const QRect& workArea, int width, int height, std::uint8_t horizontal,
                       std::uint8_t vertical) {
    const int wl = workArea.left(), wt = workArea.top(), ww = workArea.width(), wh = workArea.height();
    int x = wl, y = wt;
    switch (horizontal) {
    case plLeft:
        break;
    case plRight:
        x = wl + ww - width;
        break;
    default:
        x = wl + (ww - width) / 2;
        break;
    }
    // A window 1200 wide centred in 1000 would start 100 pixels before the area.
    if (x < wl || x > wl + ww)
        x = wl;
    switch (vertical) {
    case plTop:
        break;
    case plBottom:
        y = wt + wh - height;
        break;
    default:
        y = wt + (wh - height) / 2;
        break;
    }
    if (y < wt || y > wt + wh)
        y = wt;
    return {x, y};
}

} // namespace TavoUnit
