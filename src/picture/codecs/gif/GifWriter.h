#pragma once

#include "picture/codecs/gif/GifQuantizer.h"

#include <QIODevice>

#include <cstdint>
#include <vector>

namespace TavoUnitGraphics {

// Writes the image data of a GIF: rows of palette indices LZW-compressed with the given minimum
// code size (2..8, every index below 2^minCodeSize), packed into sub-blocks of at most 255 bytes
// and ended by the empty one, as they follow the minimum code size byte in the file. Throws
// PictureWriteError when the device refuses the data.
//
// The rows are compressed in `pieces` parts at once, one a thread: each part after the first
// starts where a Clear code stands in the stream (GIF allows one anywhere; encoders send one
// whenever their table is full), so the parts are compressed on their own and only their bits
// are laid end to end. A part costs the file a few hundred bytes.
void WriteGifImageData(QIODevice& out, const std::vector<const std::uint8_t*>& rows, int width,
                       int minCodeSize, int pieces = 1);

// A whole GIF87a file of one image: the screen with the palette (at most 256 colours) as its
// colour table, the image covering it, its data as above, the trailer. No extension blocks.
// (giflib's own writer compresses on one core only.)
void WriteIndexedGif(QIODevice& out, int width, int height, const std::vector<tRgb>& palette,
                     const std::vector<const std::uint8_t*>& rows, int pieces = 1);

} // namespace TavoUnitGraphics
