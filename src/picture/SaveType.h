#pragma once

#include <array>
#include <cstdint>

namespace TavoUnitGraphics {

// The save dialog's types: 1 GIF, 2 JPEG, 3 BMP, 4 PNG.
enum tSaveType : std::uint8_t { stGif = 1, stJpeg = 2, stBmp = 3, stPng = 4 };

inline constexpr std::array<const char*, 5> SaveExtensions{"", ".gif", ".jpg", ".bmp", ".png"};

} // namespace TavoUnitGraphics
