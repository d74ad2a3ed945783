/*
 * Holds the wording tied to this program's own title, text and border as compile-time pairs,
 * English first. They sit in their own namespace, apart from the general table, and AllLangTexts
 * names each of them by hand, so a text added here must be added there too.
 */
#pragma once

#include "settings/LangText.h"

// Texts that name this program's own things.
namespace uData {

// clang-format off
inline constexpr tLangText txtProgramTitle      {{"Creating an image with the title.", "Создание изображения с названием."}};
inline constexpr tLangText txtText              {{"Text",                              "Текст"}};
inline constexpr tLangText txtTextHint          {{" setting text parameters |",        " настройка параметров текста |"}};
inline constexpr tLangText txtSelectTextHint    {{" select text |",                    " выделить текст |"}};
inline constexpr tLangText txtBorder            {{"Border",                            "Бордюр"}};
inline constexpr tLangText txtBorderHint        {{" setting border parameters |",      " настройка параметров бордюра |"}};
// Speaks of pixels, the unit of tTitleSettings::BorderSize. The font's Size is in points, so this
// hint would be wrong for it.
inline constexpr tLangText txtSizeHint          {{" size in pixel |",                  " размер в пикселях |"}};
// The curly quotation marks are characters of the text itself, so they need no escaping, unlike
// straight ones.
inline constexpr tLangText txtTitlePrompt       {{"Please enter a value of “Title”",   "Пожалуйста, введите значение “Название”"}};
inline constexpr tLangText txtSetColor          {{"Set the color",                     "Установить цвет"}};
inline constexpr tLangText txtSetBorderColor    {{"Set the color of the  “Border”",    "Установить цвет “Бордюра”"}};
inline constexpr tLangText txtSetBackgroundColor{{"Set the color of the  “Background”", "Установить цвет “Фона”"}};
// clang-format on

} // namespace uData
