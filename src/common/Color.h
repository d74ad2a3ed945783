#pragma once

#include <QRgb>

#include <cstdint>

// Colours are 0x00BBGGRR: red in the low byte. The settings file may hold any 32-bit value.
using tColor = std::int32_t;

inline constexpr tColor clBlack = 0x000000;
inline constexpr tColor clWhite = 0xFFFFFF;

// A colour of the settings as a Qt colour (the top byte is not looked at).
inline QRgb ColorToRgb(tColor color) {
    const auto c = static_cast<std::uint32_t>(color);
    return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// And back: a Qt colour in the settings' convention.
inline tColor ColorOfRgb(QRgb rgb) {
    return tColor(qRed(rgb) | qGreen(rgb) << 8 | qBlue(rgb) << 16);
}
