#pragma once

#include "picture/codecs/Codec.h"

namespace TavoUnitGraphics {

// WebP through libwebp: lossy, lossless and with transparency; of an animation, its first frame.
// Read only.
extern const tCodec kWebpCodec;

namespace Codecs {

std::unique_ptr<PictureSource> OpenWebp(QByteArray data);

} // namespace Codecs

} // namespace TavoUnitGraphics
