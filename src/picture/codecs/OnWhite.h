#pragma once

#include <QtGlobal>

namespace TavoUnitGraphics {

// A row of RGBA pixels (not premultiplied) laid on white: white under every transparent or
// half-transparent pixel, as the program shows and writes transparency.
inline void CompositeOnWhite(const uchar* rgba, uchar* rgb, int width) {
    for (int x = 0; x < width; ++x, rgba += 4, rgb += 3) {
        const unsigned a = rgba[3];
        const unsigned white = 255 * (255 - a);
        rgb[0] = static_cast<uchar>((rgba[0] * a + white + 127) / 255);
        rgb[1] = static_cast<uchar>((rgba[1] * a + white + 127) / 255);
        rgb[2] = static_cast<uchar>((rgba[2] * a + white + 127) / 255);
    }
}

} // namespace TavoUnitGraphics
