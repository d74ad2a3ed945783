#pragma once

namespace TavoUnitGraphics {

enum class tPictureFormat { Unknown, Gif, Jpeg, Bmp, Png, Webp, Tiff, Heic, Avif, Jxl };
// What a format can do, and how it is told: CodecTable.h.

} // namespace TavoUnitGraphics
