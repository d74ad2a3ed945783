#pragma once

#include <QString>

#include <cstdint>

namespace TavoUnit {

// A system folder by kind: 0 the current directory, 1 the system's own tree (/usr),
// 2 its libraries (/usr/lib), 3 add-on programs (/opt), 4 the temporary folder (always with a
// trailing separator), 5 system configuration (/etc), 6 the fonts (/usr/share/fonts).
// With addSeparator, the path ends in exactly one '/'.
QString SystemFolder(std::uint8_t kind, bool addSeparator);

} // namespace TavoUnit
