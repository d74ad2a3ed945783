#pragma once

#include "picture/codecs/Codec.h"

namespace TavoUnitGraphics {

// JPEG XL through libjxl: the picture (of an animation, its first frame) with its orientation
// applied, its colours converted to sRGB, transparency on white, EXIF and XMP from its boxes.
// Read only.
extern const tCodec kJxlCodec;

namespace Codecs {

std::unique_ptr<PictureSource> OpenJxl(QByteArray data);

} // namespace Codecs

} // namespace TavoUnitGraphics
