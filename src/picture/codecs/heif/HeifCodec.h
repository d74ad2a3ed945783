#pragma once

#include "picture/codecs/Codec.h"

namespace TavoUnitGraphics {

// HEIF through libheif: the primary image of an HEIC (HEVC, by libde265) or an AVIF (AV1, by
// dav1d or aom) file, its rotation and mirror applied, its colours (ICC profile or primaries)
// converted to sRGB, 10 and 12 bits taken to 8, transparency on white. Read only.
extern const tCodec kHeicCodec;
extern const tCodec kAvifCodec;

namespace Codecs {

std::unique_ptr<PictureSource> OpenHeif(QByteArray data);

} // namespace Codecs

} // namespace TavoUnitGraphics
