#pragma once

#include <QString>

#include <array>
#include <cstdint>

// A text the interface shows in two languages: side 0 English, side 1 Russian.
// The tables hold UTF-8 literals; Lang() turns the chosen side into a QString.
struct tLangText {
    const char* side[2];

    constexpr const char* english() const { return side[0]; }
    constexpr const char* russian() const { return side[1]; }
    QString text(int index) const { return QString::fromUtf8(side[index == 1 ? 1 : 0]); }
};

namespace TavoLanguage {

// 0 English, 1 Russian. Follows the Language setting once the main window has applied it.
std::uint8_t languageIndex();
void setLanguageIndex(std::uint8_t index);

// 0 any other code page, 1 Cyrillic, 2 Hebrew; set once at start.
std::uint8_t codePageClass();
void setCodePageClass(std::uint8_t value);

} // namespace TavoLanguage

// The side of a pair that the current language selects.
inline QString Lang(const tLangText& pair) {
    return pair.text(TavoLanguage::languageIndex());
}
