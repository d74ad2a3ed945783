#pragma once

#include "common/Color.h"
#include "common/FontStyle.h"

#include <QString>

#include <cstdint>

// The look of the title and of the border round the whole picture.
struct tTitleSettings {
    QString Name = QStringLiteral("Times New Roman");
    std::int32_t Size = 11; // points
    tFontStyle Style;
    tColor Color = clBlack;
    std::int32_t Alignment = 2; // 0 left, 1 right, 2 centre
    std::uint8_t Location = 1;  // 0 above the picture, 1 below it
    tColor Background = clWhite;
    tColor BorderColor = clWhite;
    std::int32_t BorderSize = 5; // pixels

    friend bool operator==(const tTitleSettings&, const tTitleSettings&) = default;
};

// What the program offers: the font dialog's sizes and the border dialog's widths. Values from
// the settings file and the command line are held to them, so no size from outside can make a
// strip or a border the writers cannot hold.
inline constexpr std::int32_t kMinFontPoints = 1, kMaxFontPoints = 1000;
inline constexpr std::int32_t kMinBorderSize = 0, kMaxBorderSize = 127;
