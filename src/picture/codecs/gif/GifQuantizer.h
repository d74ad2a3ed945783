#pragma once

#include "picture/road/RowGate.h"

#include <QImage>

#include <cstdint>
#include <vector>

namespace TavoUnitGraphics {

struct tRgb {
    std::uint8_t r, g, b;
    friend bool operator==(const tRgb&, const tRgb&) = default;
};

struct tQuantizedPicture {
    std::vector<tRgb> palette;             // at most 256 colours
    std::vector<const std::uint8_t*> rows; // one index a pixel, row by row
    QImage storage;                        // the memory the rows live in

    const std::uint8_t* row(int y) const { return rows[std::size_t(y)]; }
};

// A palette of at most 256 colours for an RGB888 picture, and the picture in it. A picture of
// 256 colours or fewer keeps them exactly; any other gets an optimised palette (Wu's variance
// cuts refined by k-means) and Floyd-Steinberg error diffusion at half strength. The bitmap is
// taken over: its own memory receives the indices, so a large picture needs no second buffer.
// With a gate, the colours are counted while the rows are still being decoded into the bitmap;
// a row that never comes is a PictureWriteError.
tQuantizedPicture QuantizeForGif(QImage&& rgb, const tRowGate& gate = {});

} // namespace TavoUnitGraphics
