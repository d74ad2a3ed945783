#pragma once

#include "picture/codecs/Codec.h"

namespace TavoUnitGraphics {

// Windows bitmaps: the common headers and depths read; 24-bit files written.
extern const tCodec kBmpCodec;

namespace Codecs {

std::unique_ptr<PictureSource> OpenBmp(QByteArray data);
// Uncompressed 24-bit Windows bitmap; the rows taken top down into a device that can seek (each
// batch written at its place), else from the bottom up.
void WriteBmp(tRowFeed& rows, QIODevice& out);
// The rows the BMP writer holds at once, released top down as it goes.
int BmpRowsInFlight(int width);

} // namespace Codecs

} // namespace TavoUnitGraphics
