#pragma once

#include "settings/ProgramSettings.h"

#include <QByteArray>

#include <array>
#include <cstdint>
#include <optional>

class IniDocument;

// Every key of the settings file once: its section, name, type, default and range, and the
// field of the program's settings it holds. The settings file reads and writes through this
// table alone; the tests walk it.
namespace SettingsTable {

enum class tKind : std::uint8_t {
    Boolean, // "1" / "0"; any integer but 0 reads as true
    Integer, // decimal, or hexadecimal after "$" or "0x"
    Colour,  // an integer, 0x00BBGGRR
    String,  // the whole text after "="
    Style,   // the four font styles as one decimal code (IniValues::encodeStyle)
};

// What a value outside [low, high] becomes when read.
enum class tOutOfRange : std::uint8_t {
    Taken,    // as read: no range
    Held,     // the nearest end of the range
    Defaulted // the key's default
};

// The keys the program writes together: each setting change writes its group (the title's look
// writes three), each group's keys in the table's order.
enum class tGroup : std::uint8_t { Language, Show, Background, Font, Alignment, Border, ImageParams };

struct tKey {
    const char* section;
    const char* name;
    tGroup group;
    tKind kind;
    std::int32_t fallback; // the default (String keys: below)
    std::int32_t low, high;
    tOutOfRange outOfRange;
    // The field, as an integer (booleans 0 / 1, the style as its code).
    std::int32_t (*get)(const uData::tProgramSettings&);
    void (*set)(uData::tProgramSettings&, std::int32_t);
};

// The table, in the order the file's sections list them; tRow names its rows.
enum tRow : std::size_t {
    rowLanguage,
    rowShow,
    rowAlignment,
    rowBackground,
    rowTextColor,
    rowLocation,
    rowFontName,
    rowFontSize,
    rowFontStyle,
    rowBorderColor,
    rowBorderSize,
    rowOriginal,
    rowGifColor,
    rowJpegQuality,
    rowPngLevel,
    rowPngColor,
    kRows
};
extern const std::array<tKey, kRows> kKeys;

// The key by its section and name (as spelled in the table); null when there is none.
const tKey* Find(const char* section, const char* name);

// Reads the key from the document into the settings: the default where it is absent or not of
// its type, the range rule applied.
void Read(const IniDocument& ini, const tKey& key, uData::tProgramSettings& settings);
// The key's value as the file spells it.
QByteArray Text(const tKey& key, const uData::tProgramSettings& settings);

} // namespace SettingsTable
