#include "picture/metadata/Orientation.h"

#include <cstring>

namespace TavoUnitGraphics {

QSize ShownSize(QSize stored, int orientation) {
    return SwapsSides(orientation) ? stored.transposed() : stored;
}

void PlaceStoredRows(int orientation, QSize stored, int first, int count, const uchar* rows,
                     qsizetype rowsStride, uchar* shown, qsizetype shownStride) {
    const int width = stored.width(), height = stored.height();
    if (orientation < 5 || orientation > 8) {
        // 2 mirrors each row, 3 turns the picture half round, 4 turns it upside down.
        const bool mirrored = orientation == 2 || orientation == 3;
        const bool flipped = orientation == 3 || orientation == 4;
        for (int k = 0; k < count; ++k) {
            const int y = first + k;
            const uchar* in = rows + qsizetype(k) * rowsStride;
            uchar* out = shown + qsizetype(flipped ? height - 1 - y : y) * shownStride;
            if (!mirrored) {
                std::memcpy(out, in, std::size_t(width) * 3);
                continue;
            }
            for (int x = 0; x < width; ++x)
                std::memcpy(out + qsizetype(width - 1 - x) * 3, in + qsizetype(x) * 3, 3);
        }
        return;
    }
    // Each stored row becomes a column: 5 transposes, 6 turns a quarter clockwise, 7 transposes
    // across the other diagonal, 8 turns a quarter anticlockwise. The strip's rows land side by
    // side in each shown row, so every shown row is written in one short run.
    const bool columnsFromTop = orientation == 5 || orientation == 8;
    const bool rowsFromLeft = orientation == 5 || orientation == 6;
    for (int x = 0; x < width; ++x) {
        uchar* out = shown + qsizetype(rowsFromLeft ? x : width - 1 - x) * shownStride;
        for (int k = 0; k < count; ++k) {
            const int y = first + k;
            std::memcpy(out + qsizetype(columnsFromTop ? y : height - 1 - y) * 3,
                        rows + qsizetype(k) * rowsStride + qsizetype(x) * 3, 3);
        }
    }
}

bool SwapsSides(int orientation) {
    return orientation >= 5 && orientation <= 8;
}

QPoint StoredPoint(int orientation, QSize stored, QPoint shown) {
    const int w = stored.width(), h = stored.height(), x = shown.x(), y = shown.y();
    switch (orientation) {
    case 2:
        return {w - 1 - x, y};
    case 3:
        return {w - 1 - x, h - 1 - y};
    case 4:
        return {x, h - 1 - y};
    case 5:
        return {y, x};
    case 6:
        return {y, h - 1 - x};
    case 7:
        return {w - 1 - y, h - 1 - x};
    case 8:
        return {w - 1 - y, x};
    default:
        return shown;
    }
}

QPoint ShownPoint(int orientation, QSize stored, QPoint point) {
    // Each orientation undoes itself but the quarter turns, which undo each other.
    const int inverse = orientation == 6 ? 8 : orientation == 8 ? 6 : orientation;
    return StoredPoint(inverse, ShownSize(stored, orientation), point);
}

void TurnBlock(int orientation, const std::int16_t* stored, std::int16_t* shown) {
    // 6 is a transposition mirrored, 8 one flipped, 7 one turned half round.
    const bool transposed = SwapsSides(orientation);
    const bool mirrored = orientation == 2 || orientation == 3 || orientation == 6 || orientation == 7;
    const bool flipped = orientation == 3 || orientation == 4 || orientation == 7 || orientation == 8;
    for (int v = 0; v < 8; ++v)
        for (int u = 0; u < 8; ++u) {
            const int value = transposed ? stored[u * 8 + v] : stored[v * 8 + u];
            const bool negated = (mirrored && (u & 1)) != (flipped && (v & 1));
            shown[v * 8 + u] = std::int16_t(negated ? -value : value);
        }
}

} // namespace TavoUnitGraphics
