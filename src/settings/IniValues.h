#pragma once

#include "common/FontStyle.h"

#include <QByteArrayView>

#include <cstdint>
#include <optional>

// How the settings file spells its values.
namespace IniValues {

// An integer as the settings file reads it: decimal with an optional sign, or hexadecimal
// after "$" or "0x"/"0X" (a hexadecimal value of up to eight digits may wrap to a negative
// number). Anything else, or a decimal value beyond 32 bits, is not an integer.
std::optional<std::int32_t> parseInteger(QByteArrayView text);

using tFontStyle = ::tFontStyle;

// One decimal digit per style, from thousands to units: bold, italic, underline, strike-out.
std::int32_t encodeStyle(const tFontStyle& style);

// The reverse, as lenient as the program always was: the value is printed right-aligned in
// four places with blanks turned into zeros, and any non-zero character among the first four
// turns its style on (so 12345 is all four styles and -1 is underline with strike-out).
tFontStyle decodeStyle(std::int32_t code);

} // namespace IniValues
