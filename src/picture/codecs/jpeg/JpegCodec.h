#pragma once

#include "picture/codecs/Codec.h"

namespace TavoUnitGraphics {

// JPEG through libjpeg-turbo: baseline JFIF written, with the photo's metadata where kept.
extern const tCodec kJpegCodec;

namespace Codecs {

std::unique_ptr<PictureSource> OpenJpeg(QByteArray data);
// The same reading the file as it decodes: head holds the bytes already read from it.
std::unique_ptr<PictureSource> OpenJpegFile(std::unique_ptr<QIODevice> file, QByteArray head);
// Baseline JFIF, colour, the library's defaults at the given quality (0..100); keep's EXIF and
// XMP in APP1 markers (each left out when larger than a marker holds).
void WriteJpeg(tRowFeed& rows, int quality, QIODevice& out, const tPictureMetadata& keep = {});

} // namespace Codecs

} // namespace TavoUnitGraphics
