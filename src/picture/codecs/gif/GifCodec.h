#pragma once

#include "picture/codecs/Codec.h"

namespace TavoUnitGraphics {

// GIF: the first image of a file read; one image of at most 256 colours written.
extern const tCodec kGifCodec;

namespace Codecs {

std::unique_ptr<PictureSource> OpenGif(QByteArray data);
// GIF87a, one image, at most 256 colours, no extension blocks; the rows collected into one bitmap
// (within the in-memory limit), their colours counted as they come.
void WriteGif(tRowFeed& rows, QIODevice& out);

} // namespace Codecs

} // namespace TavoUnitGraphics
