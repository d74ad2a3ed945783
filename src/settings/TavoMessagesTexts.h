#pragma once

#include "settings/LangText.h"

// The message box's own texts.
namespace TavoMessages {

// clang-format off
// After the line break: a tab and five blanks in English, a tab and eight in Russian.
inline constexpr tLangText txtConfirmExit       {{"Are you sure do you want to close this application\r\n\t     and Exit from program?",
                                                  "Вы действительно хотите закрыть это приложение\r\n\t        и выйти из программы?"}};
inline constexpr tLangText txtAbortIgnored      {{"Abort ignored",                     "Завершение игнорируются"}};
// clang-format on

} // namespace TavoMessages
