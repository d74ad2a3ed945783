#pragma once

#include <QImage>

#include <cstdint>
#include <vector>

namespace TavoUnitGraphics {

struct tRgb {
    std::uint8_t r, g, b;
    friend bool operator==(const tRgb&, const tRgb&) = default;
};

struct tQuantizedPicture {
    std::vector<tRgb> palette;          // at most 256 colours
    std::vector<std::uint8_t> indices;  // one per pixel, row after row
};

// A palette of at most 256 colours for an RGB888 picture, and the picture in it. A picture of
// 256 colours or fewer keeps them exactly; any other gets an optimised palette (Wu's variance
// cuts refined by k-means) and Floyd-Steinberg error diffusion.
tQuantizedPicture QuantizeForGif(const QImage& rgb);

} // namespace TavoUnitGraphics
