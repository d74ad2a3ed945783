/*
 * Keeps the process-wide language index and code page class, both starting at 0.
 */
#include "settings/LangText.h"

namespace TavoLanguage {
namespace {
std::uint8_t gLanguageIndex = 0;
std::uint8_t gCodePageClass = 0;
} // namespace

std::uint8_t languageIndex() {
    return gLanguageIndex;
}
void setLanguageIndex(std::uint8_t index) {
    // Any index other than 1 becomes 0, English.
    gLanguageIndex = index == 1 ? 1 : 0;
}

std::uint8_t codePageClass() {
    return gCodePageClass;
}
void setCodePageClass(std::uint8_t value) {
    gCodePageClass = value;
}

} // namespace TavoLanguage
