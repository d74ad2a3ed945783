#pragma once

#include "settings/TitleSettings.h"

#include <array>

// The 16 standard colours, in the order of their names in TavoLanguage::ColorNameTexts.
inline constexpr std::array<tColor, 16> StandardColors{
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080,
    0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
};
