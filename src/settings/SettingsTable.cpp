/*
 * Ties each settings key to a field of the program's settings through one constant table, and
 * converts between that field and the file's text. Reading takes the document's text through
 * parsing, the range rule and the boolean rule to the row's setter; writing goes from the row's
 * getter straight to text. Values pass through as 32-bit integers, except the font name, which
 * both directions handle directly as a string.
 */
#include "settings/SettingsTable.h"

#include "settings/IniDocument.h"
#include "settings/IniValues.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace SettingsTable {

namespace {

using uData::tProgramSettings;

// These two bounds span every 32-bit integer, so a row that uses them can never fail the range
// test in Read.
constexpr std::int32_t kAny = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kAll = std::numeric_limits<std::int32_t>::max();

// The get and set of one field of tProgramSettings, as integers.
#define SETTINGS_FIELD(member)                                                                               \
    [](const tProgramSettings& s) { return std::int32_t(s.member); },                                        \
        [](tProgramSettings& s, std::int32_t v) {                                                            \
            s.member = static_cast<decltype(s.member)>(v);                                                   \
        }
// Like the macro above, this expands to two lambdas with a comma between them, which fill the
// row's get and set in that order.
#define SETTINGS_STYLE(member)                                                                               \
    [](const tProgramSettings& s) { return IniValues::encodeStyle(s.member); },                              \
        [](tProgramSettings& s, std::int32_t v) {                                                            \
            s.member = IniValues::decodeStyle(v);                                                            \
        }
// The font name has no integer form, but its row still gets callable functions, so code that walks
// the table never meets a null pointer.
#define SETTINGS_NONE                                                                                        \
    [](const tProgramSettings&) { return std::int32_t(0); }, [](tProgramSettings&, std::int32_t) {           \
    }

using enum tKind;
using enum tOutOfRange;
using enum tGroup;

} // namespace

// clang-format off
//                   section         key            group        type     default  low   high   out of range
const std::array<tKey, kRows> kKeys{{
    {"Parameters",   "Language",    Language,    Boolean, 0,        kAny, kAll,  Taken,     SETTINGS_FIELD(Language)},
    {"Parameters",   "Show",        Show,        Boolean, 1,        kAny, kAll,  Taken,     SETTINGS_FIELD(Show)},
    {"Text",         "Alignment",   Alignment,   Integer, 2,        kAny, kAll,  Taken,     SETTINGS_FIELD(Title.Alignment)},
    {"Text",         "Background",  Background,  Colour,  0xFFFFFF, kAny, kAll,  Taken,     SETTINGS_FIELD(Title.Background)},
    {"Text",         "Color",       Font,        Colour,  0,        kAny, kAll,  Taken,     SETTINGS_FIELD(Title.Color)},
    {"Text",         "Location",    Alignment,   Boolean, 1,        kAny, kAll,  Taken,     SETTINGS_FIELD(Title.Location)},
    {"Text",         "Name",        Font,        String,  0,        kAny, kAll,  Taken,     SETTINGS_NONE},
    {"Text",         "Size",        Font,        Integer, 11,       kMinFontPoints, kMaxFontPoints, Held, SETTINGS_FIELD(Title.Size)},
    {"Text",         "Style",       Font,        Style,   0,        kAny, kAll,  Taken,     SETTINGS_STYLE(Title.Style)},
    {"Border",       "Color",       Border,      Colour,  0xFFFFFF, kAny, kAll,  Taken,     SETTINGS_FIELD(Title.BorderColor)},
    {"Border",       "Size",        Border,      Integer, 5,        kMinBorderSize, kMaxBorderSize, Held, SETTINGS_FIELD(Title.BorderSize)},
    {"Image Params", "Original",    ImageParams, Boolean, 0,        kAny, kAll,  Taken,     SETTINGS_FIELD(ImageParams.Original)},
    {"Image Params", "GIF_Color",   ImageParams, Boolean, 1,        kAny, kAll,  Taken,     SETTINGS_FIELD(ImageParams.GIF_Color)},
    {"Image Params", "JPG_Quality", ImageParams, Integer, 10,       0,    100,   Defaulted, SETTINGS_FIELD(ImageParams.JPG_Quality)},
    {"Image Params", "PNG_Level",   ImageParams, Integer, 0,        0,    9,     Defaulted, SETTINGS_FIELD(ImageParams.PNG_Level)},
    {"Image Params", "PNG_Color",   ImageParams, Boolean, 1,        kAny, kAll,  Taken,     SETTINGS_FIELD(ImageParams.PNG_Color)},
}};
// clang-format on

const tKey* Find(const char* section, const char* name) {
    // Both parts must match, since "Color" and "Size" each occur under "Text" and under "Border".
    // The comparison is case-sensitive, unlike the lookup in IniDocument, and neither argument may
    // be null.
    for (const tKey& key : kKeys)
        if (std::strcmp(key.section, section) == 0 && std::strcmp(key.name, name) == 0)
            return &key;
    return nullptr;
}

void Read(const IniDocument& ini, const tKey& key, tProgramSettings& settings) {
    const auto text = ini.value(key.section, key.name);
    // A key with nothing after its equals sign gives an empty font name; only an absent key brings
    // back the default.
    if (key.kind == String) {
        settings.Title.Name = text ? QString::fromUtf8(*text) : uData::DefaultTitleSettings.Name;
        return;
    }
    std::int32_t value = key.fallback;
    if (text)
        value = IniValues::parseInteger(*text).value_or(key.fallback);
    // A Defaulted row drops the value entirely: a JPG_Quality of 150 becomes 10, not 100. The test
    // must come before the setter, whose cast to an 8-bit field would turn 300 into 44.
    if (value < key.low || value > key.high)
        value = key.outOfRange == Held ? std::clamp(value, key.low, key.high) : key.fallback;
    // A 2 in the file is stored as 1, and Text later writes it as "1".
    if (key.kind == Boolean)
        value = value != 0 ? 1 : 0;
    key.set(settings, value);
}

QByteArray Text(const tKey& key, const tProgramSettings& settings) {
    if (key.kind == String)
        return settings.Title.Name.toUtf8();
    const std::int32_t value = key.get(settings);
    if (key.kind == Boolean)
        return value != 0 ? "1" : "0";
    // Numbers leave in decimal however they were spelled: a JPG_Quality read from "$10" is written
    // as "16".
    return QByteArray::number(value);
}

} // namespace SettingsTable
