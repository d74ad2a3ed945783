#pragma once

#include <cstdint>

namespace TavoUnitGraphics {

// The save dialog's types: 1 GIF, 2 JPEG, 3 BMP, 4 PNG. What each writes: CodecTable.h.
enum tSaveType : std::uint8_t { stGif = 1, stJpeg = 2, stBmp = 3, stPng = 4 };

} // namespace TavoUnitGraphics
