#include "common/WindowPlacement.h"

namespace TavoUnit {

QPoint ClampToWorkArea(const QRect& workArea, int left, int top, int width, int height) {
    constexpr int margin = 1;
    const int wl = workArea.left(), wt = workArea.top(), ww = workArea.width(), wh = workArea.height();
    int x = left, y = top;
    // Every test looks at the arguments, never at a value an earlier step changed.
    if (left < wl + margin)
        x = wl;
    if (top < wt + margin)
        y = wt;
    if (ww - margin < left + width)
        x = ww - width;
    if (wh - margin < top + height)
        y = wh - height;
    if (x < 0)
        x = 0;
    if (y < 0)
        y = 0;
    return {x, y};
}

QPoint PlaceOnWorkArea(const QRect& workArea, int width, int height, std::uint8_t horizontal,
                       std::uint8_t vertical) {
    const int ww = workArea.width(), wh = workArea.height();
    int x = 0, y = 0;
    switch (horizontal) {
    case plLeft:
        x = workArea.left();
        break;
    case plRight:
        x = ww - width;
        break;
    default:
        x = (ww - width) / 2;
        break;
    }
    if (x < 0 || x > ww)
        x = 0;
    switch (vertical) {
    case plTop:
        y = workArea.top();
        break;
    case plBottom:
        y = wh - height;
        break;
    default:
        y = (wh - height) / 2;
        break;
    }
    if (y < 0 || y > wh)
        y = 0;
    return {x, y};
}

} // namespace TavoUnit
