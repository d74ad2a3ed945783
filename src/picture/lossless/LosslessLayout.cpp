/*
 * Searches upward from the requested border for the first one that aligns, rounds a strip above up
 * to whole MCUs, then rebuilds the canvas, strip and picture rectangles from those two numbers,
 * leaving the picture's size as it was.
 */
#include "picture/lossless/LosslessLayout.h"

#include <limits>
#include <numeric>

namespace TavoUnitGraphics {

std::optional<tTitleLayout> LosslessLayout(const tTitleLayout& layout, tMcu mcu, QPoint lead) {
    const int width = layout.picture.width(), height = layout.picture.height();
    const bool above = layout.strip.top() < layout.picture.top();
    const auto onGridAcross = [&](qint64 border) {
        return (border + lead.x()) % mcu.width == 0;
    };
    const auto onGridDown = [&](qint64 border) {
        return (border + lead.y()) % mcu.height == 0;
    };
    // Both grids repeat within the least common multiple of the MCU's sides (24 x 16 MCUs: 48).
    const int period = std::lcm(mcu.width, mcu.height);
    std::optional<qint64> border;
    // One period covers every pair of remainders, so a longer search would find nothing new.
    // Border 20 with 16 x 8 MCUs and no lead tries 20 to 35 and takes 32.
    for (qint64 b = layout.border; b < qint64(layout.border) + period && !border; ++b)
        if (onGridAcross(b) && onGridDown(b))
            border = b;
    // A strip above puts the picture on the grid down by itself.
    for (qint64 b = layout.border; b < qint64(layout.border) + mcu.width && above && !border; ++b)
        if (onGridAcross(b))
            border = b;
    // Reached only with the strip below, since the search for a strip above tries every remainder
    // across.
    if (!border)
        return std::nullopt;
    const qint64 line =
        above ? (*border + layout.lineHeight + lead.y() + mcu.height - 1) / mcu.height * mcu.height -
                    *border - lead.y()
              : layout.lineHeight;
    tTitleLayout moved = layout;
    moved.border = int(*border);
    moved.lineHeight = int(line);
    moved.textTop = layout.textTop + int(line - layout.lineHeight) / 2;
    moved.canvasWidth = qint64(width) + 2 * *border;
    moved.canvasHeight = qint64(height) + 2 * *border + line;
    const bool fits = moved.canvasWidth <= std::numeric_limits<int>::max() &&
                      moved.canvasHeight <= std::numeric_limits<int>::max();
    // An oversized canvas becomes 0 x 0, while canvasWidth and canvasHeight keep the true size in
    // 64 bits.
    moved.canvas = fits ? QSize(int(moved.canvasWidth), int(moved.canvasHeight)) : QSize(0, 0);
    moved.strip = QRect(moved.border, above ? moved.border : moved.border + height, width, moved.lineHeight);
    moved.picture =
        QRect(moved.border, above ? moved.border + moved.lineHeight : moved.border, width, height);
    return moved;
}

} // namespace TavoUnitGraphics
