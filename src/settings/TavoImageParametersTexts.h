/*
 * Supplies the image parameters window with its wording in English and Russian, each text a
 * compile-time pair with English first, and AllLangTexts lists the address of each pair.
 */
#pragma once

#include "settings/LangText.h"

// The image parameters window's own texts.
namespace TavoImageParameters {

// clang-format off
inline constexpr tLangText txtColorTransparency {{"Save color transparency",           "Сохранить прозрачность цвета"}};
inline constexpr tLangText txtCompressionQuality{{"Compression quality",               "Качество сжатия"}};
inline constexpr tLangText txtLow               {{"Low",                               "Низкое"}};
inline constexpr tLangText txtHigh              {{"High",                              "Высокое"}};
inline constexpr tLangText txtCompressionLevel  {{"Compression level",                 "Степень сжатия"}};
// The blank in front belongs to the string in both languages, as it does in txtBest, so trimming
// either one changes the text itself.
inline constexpr tLangText txtNone              {{" None",                             " Нет"}};
inline constexpr tLangText txtBest              {{" Best",                             " Лучшее"}};
// clang-format on

} // namespace TavoImageParameters
