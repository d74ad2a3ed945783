#pragma once

#include "picture/codecs/Codec.h"

namespace TavoUnitGraphics {

// TIFF through libtiff: the first page; 8- and 16-bit RGB and grey, palette, CMYK (through its
// profile where it has one), in strips or tiles; its orientation tag applied. Read only.
extern const tCodec kTiffCodec;

namespace Codecs {

std::unique_ptr<PictureSource> OpenTiff(QByteArray data);

} // namespace Codecs

} // namespace TavoUnitGraphics
