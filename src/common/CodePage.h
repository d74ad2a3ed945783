#pragma once

#include <QString>

#include <cstdint>

namespace TavoUnit {

// Code pages as the platform names them; 0 where there is none.
struct tCodePages {
    int ansi = 0;
    int oem = 0;
};

// 0 other, 1 Cyrillic, 2 Hebrew. The ANSI page decides when it can; only then the OEM page.
std::uint8_t CodePageClassOf(int ansi, int oem);

// The ANSI page a locale would have had ("ru_RU.UTF-8" -> 1251, "he_IL" -> 1255, others 1252).
// Linux has no OEM page.
tCodePages CodePagesOfLocale(const QString& localeName);

// Classifies the user's locale (the start-up keeps the class for the rest of the run).
std::uint8_t DetectCodePageClass();

} // namespace TavoUnit
