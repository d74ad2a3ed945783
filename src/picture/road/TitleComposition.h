#pragma once

#include "title/TitleLayout.h"

#include <QImage>

#include <algorithm>
#include <cstring>

namespace TavoUnitGraphics {

// What border and strip add to a picture: the layout, the strip with its title drawn once
// (RGB888, the layout's strip size; null when the strip is empty) and the border's colour.
// The preview and every writer make their rows from it, so they cannot differ.
struct tTitleComposition {
    tTitleLayout layout;
    QImage strip;
    uchar border[3] = {};
};

// Just the title strip, P x T, RGB888: the background colour with the title in the title font,
// clipped at the strip's edges.
QImage RenderTitleStrip(const tTitleLayout& layout, const tTitleSettings& look, const QFont& font,
                        const QString& title);

// The composition of a look and a title for a layout: the strip is drawn here.
tTitleComposition ComposeTitle(const tTitleLayout& layout, const tTitleSettings& look, const QFont& font,
                               const QString& title);

// Pixels [left, left + count) of the composed row y, RGB888, into out. The picture's part comes
// from copyPicture(pictureY, pictureLeft, pixels, to), which says false when that row never
// comes; so does this then.
template <typename CopyPicture>
bool ComposeRowPart(const tTitleComposition& c, int y, int left, int count, uchar* out,
                    const CopyPicture& copyPicture) {
    const tTitleLayout& layout = c.layout;
    const auto fill = [&c](uchar* to, int pixels) {
        for (int x = 0; x < pixels; ++x, to += 3)
            std::memcpy(to, c.border, 3);
    };
    const bool inPicture =
        y >= layout.picture.top() && y <= layout.picture.bottom() && !layout.picture.isEmpty();
    const bool inStrip = !c.strip.isNull() && y >= layout.strip.top() && y <= layout.strip.bottom();
    if (!inPicture && !inStrip) {
        fill(out, count);
        return true;
    }
    const QRect& inner = inPicture ? layout.picture : layout.strip;
    // The inner part of [left, right) and the border on either side of it.
    const int right = left + count;
    const int from = std::clamp(inner.left(), left, right);
    const int to = std::clamp(inner.left() + inner.width(), left, right);
    fill(out, from - left);
    fill(out + std::size_t(to - left) * 3, right - to);
    if (from >= to)
        return true;
    uchar* place = out + std::size_t(from - left) * 3;
    if (inPicture)
        return copyPicture(y - inner.top(), from - inner.left(), to - from, place);
    std::memcpy(place, c.strip.constScanLine(y - inner.top()) + std::size_t(from - inner.left()) * 3,
                std::size_t(to - from) * 3);
    return true;
}

} // namespace TavoUnitGraphics
