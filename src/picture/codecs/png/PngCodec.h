#pragma once

#include "picture/codecs/Codec.h"

namespace TavoUnitGraphics {

// PNG through libpng (reading) and our own writer (PngWriter.h).
extern const tCodec kPngCodec;

namespace Codecs {

std::unique_ptr<PictureSource> OpenPng(QByteArray data);
// 8 bits per channel RGB, not interlaced, zlib level 0..9, no transparency chunk; keep's EXIF
// in an eXIf chunk and its XMP in an iTXt chunk, before the pixels.
void WritePng(tRowFeed& rows, int level, QIODevice& out, const tPictureMetadata& keep = {});

} // namespace Codecs

} // namespace TavoUnitGraphics
