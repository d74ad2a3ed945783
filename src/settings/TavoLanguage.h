/*
 * Defines the shared English and Russian wording as compile-time pairs, English first, either as
 * single named texts or as arrays whose position carries the meaning. The colour menu is not
 * written out but computed from the colour names during compilation, so the two cannot drift
 * apart. AllLangTexts is the one function here and is defined in the source file, because it also
 * needs the tables of the other windows. Padding blanks, bars and line breaks are part of the
 * strings, so an edit to one language usually needs the same edit in the other.
 */
#pragma once

#include "settings/LangText.h"

#include <array>
#include <span>

// The general bilingual table: texts shared by several windows, the main window's menus and
// toolbar, the dialogs' labels and messages. Texts that name this program's own things live in
// uDataTexts.h; the message box and the image parameters window keep theirs beside them.
namespace TavoLanguage {

// clang-format off

// Buttons shared by several windows
inline constexpr tLangText txtYes               {{"Yes",                             "Да"}};
inline constexpr tLangText txtNo                {{"No",                              "Нет"}};
// The colour dialog does not use this text: it relabels its Cancel button with txtClose and its OK
// button with txtSet. A change to those two therefore shows there as well.
inline constexpr tLangText txtCancel            {{"Cancel",                          "Отменить"}};
inline constexpr tLangText txtClose             {{"Close",                           "Закрыть"}};
inline constexpr tLangText txtSet               {{"Set",                             "Установить"}};
// The blank in front and the closing bar are stored in the text in both languages, so code that
// shows the hint gets them without adding any. A new hint in this style has to bring its own.
inline constexpr tLangText txtSetHint           {{" setting assigned parameters |",  " установка заданных параметров |"}};
inline constexpr tLangText txtCloseHint         {{" click here to close |",          " нажмите здесь, чтобы закрыть |"}};

// Messages
inline constexpr tLangText txtProgramInProcess  {{"Program in the process.",         "Программа в процессе."}};
inline constexpr tLangText txtRequestIgnored    {{"Request is ignored.",             "Запрос игнорируются."}};
inline constexpr tLangText txtLoadFailed        {{"Load failed",                     "Ошибка загрузки"}};
inline constexpr tLangText txtFileNotFound      {{"The system cannot find the file specified",
                                                  "Не удается найти указанный файл"}};
inline constexpr tLangText txtPathNotFound      {{"The system cannot find the path specified",
                                                  "Системе не удается найти указанный путь"}};
// Lines are parted by a bare \r here, whereas TavoMessages::txtConfirmExit uses \r\n. Code that
// splits or converts line breaks has to cope with both forms. The blanks before "OR" indent that
// line and are lost if the text is trimmed line by line.
inline constexpr tLangText txtQuickAccess       {{"For quick access:\r• set the focus on \"object\"\r• press on the character(s);\r          OR\r• press the cursor keys",
                                                  "Для быстрого доступа:\r• установите фокус на \"объект\"\r• нажмите на символ(ы);\r          ИЛИ\r• нажмите клавиши управления курсором"}};

// Warning dialog
inline constexpr tLangText txtModificationFound {{"Was detected modification data.", "Было обнаружено изменение данных."}};
inline constexpr tLangText txtShowAgain         {{"Show this message again.",        "Показывать это сообщение вновь."}};

// An entry is known only by its position, for example WarningSubtitles[2] is "Save changes?".
// Inserting or reordering entries silently gives existing indexes another question, so a new one
// belongs at the end, with the array size raised to match. Too many entries for the size do not
// compile, but too few do, and leave empty pairs at the end.
inline constexpr std::array<tLangText, 8> WarningSubtitles{{
    {{"Do you really want to close the program and “Exit”", "Вы действительно хотите закрыть программу и \"Выйти\""}},
    {{"Do you really want to close this application?",      "Вы действительно хотите закрыть это приложение?"}},
    {{"Save changes?",                                      "Сохранить изменения?"}},
    {{"Continue?",                                          "Продолжить?"}},
    {{"Undo command?",                                      "Отменить команду?"}},
    {{"Undo function?",                                     "Отменить функцию?"}},
    {{"Undo operation?",                                    "Отменить операцию?"}},
    {{"Undo procedure?",                                    "Отмена процедуру?"}},
}};

// Indexed by the Show setting.
inline constexpr std::array<tLangText, 2> ShowSwitchHints{{
    {{" click here show or not to show this message again |", " нажмите здесь, чтобы показывать или не показывать это сообщение  вновь|"}},
    {{" click here not to show or show this message again |", " нажмите здесь, чтобы не показывать или показывать это сообщение  вновь|"}},
}};

// Main window: menus and toolbar
inline constexpr tLangText txtFile              {{"File",                            "Файл"}};
inline constexpr tLangText txtOpen              {{"Open",                            "Открыть"}};
inline constexpr tLangText txtSave              {{"Save",                            "Сохранить"}};
inline constexpr tLangText txtProperties        {{"Properties...",                   "Cвойства..."}}; // Latin C, as the program always had it
inline constexpr tLangText txtExit              {{"Exit",                            "Выйти"}};
// In Russian this text and the two language names below repeat the English word in brackets, so a
// user who cannot read Russian can still find the way back to English. Dropping the brackets would
// take that away.
inline constexpr tLangText txtLanguage          {{"Language",                        "Язык (Language)"}};
inline constexpr tLangText txtEnglish           {{"English",                         "Английский (English)"}};
inline constexpr tLangText txtRussian           {{"Russian",                         "Русский (Russian)"}};
inline constexpr tLangText txtHelp              {{"Help",                            "Помощь"}};
inline constexpr tLangText txtShowWarnings      {{"Show warnings",                   "Показывать предупреждения"}};
inline constexpr tLangText txtAbout             {{"About",                           "О программе"}};
inline constexpr tLangText txtExitHint          {{" close the program and “Exit” |", " закрыть программу и “Выйти” |"}};
inline constexpr tLangText txtOpenHint          {{" open source graphics file |",    " открыть исходный графический файл |"}};
inline constexpr tLangText txtSaveHint          {{" save as a graphics file |",      " сохранить в виде графического файла |"}};
inline constexpr tLangText txtUnknown           {{"Unknown",                         "Неизвестно"}};
inline constexpr tLangText txtTargetSizeHint    {{" target image size |",            " размер выходного изображения |"}};
// The target size while the preview is scaled: "650x506, 25 %".
inline constexpr tLangText txtScaledSize        {{"%1, %2 %",                        "%1, %2 %"}};
inline constexpr tLangText txtSelectSource      {{"Please select source graphics file.", "Пожалуйста, выберите графический файл."}};
inline constexpr tLangText txtAssignTarget      {{"Please assign target graphics file.", "Пожалуйста, назначьте графический файл."}};

// Work-mode messages
inline constexpr tLangText txtLoading           {{"Loading...",                      "Загрузка..."}};
inline constexpr tLangText txtSaving            {{"Saving...",                       "Сохранение..."}};
inline constexpr tLangText txtFormation         {{"Formation...",                    "Формирование..."}};
inline constexpr tLangText txtFinalization      {{"Finalization...",                 "Завершение..."}};

// Title menu
inline constexpr tLangText txtFont              {{"Font...",                         "Шрифт..."}};
inline constexpr tLangText txtAlignment         {{"Alignment",                       "Выравнивание"}};
// The three alignment texts stand as left, centre, right, but tTitleSettings::Alignment counts 0
// left, 1 right, 2 centre. A position in this sequence is therefore no valid setting: centre comes
// second, at index 1, yet 1 is stored for right. Each text has to be tied to its number
// explicitly.
inline constexpr tLangText txtAlignLeft         {{"Align Left",                      "По левому краю"}};
inline constexpr tLangText txtCenter            {{"Center",                          "По центру"}};
inline constexpr tLangText txtAlignRight        {{"Align Right",                     "По правому краю"}};
inline constexpr tLangText txtLocation          {{"Location",                        "Местоположение"}};
// Goes with Location 0, and txtBelow with Location 1, which is the default in tTitleSettings.
// Here, unlike with the alignment texts, order and number agree.
inline constexpr tLangText txtAbove             {{"Above",                           "Наверху"}};
inline constexpr tLangText txtBelow             {{"Below",                           "Внизу"}};
inline constexpr tLangText txtBackground        {{"Background...",                   "Фон..."}};
inline constexpr tLangText txtSetDefaults       {{"Set default parameters",          "Установить параметры по умолчанию"}};

// Labels put on the open and save dialogs
inline constexpr tLangText txtLookIn            {{"Look in folder:",                 "Искать в папке:"}};
inline constexpr tLangText txtImageName         {{"Image name:",                     "Имя образа:"}};
inline constexpr tLangText txtGraphicsOfType    {{"Graphics of type:",               "Графика типа:"}};
inline constexpr tLangText txtSaveIn            {{"Save in folder:",                 "Сохранить в:"}};
inline constexpr tLangText txtSaveAsType        {{"Save as type:",                   "Сохранить как:"}};

// Border dialog
inline constexpr tLangText txtSize              {{"Size",                            "Размер"}};
inline constexpr tLangText txtColor             {{"Color",                           "Цвет"}};
// The \r marks fix where the hint breaks, into three lines in either language, and the blanks
// around them pad the line ends and starts.
inline constexpr tLangText txtFirstAidHint      {{" if you want to view \r more information, \r please click here |",
                                                  " если вы хотите просмотреть \r дополнительную информацию, \r пожалуйста, нажмите на меня |"}};

// Image parameters window: the texts it does not keep itself.
// In the Russian move hint the blanks between the words of a line are no-break spaces.
inline constexpr tLangText txtOriginalDate      {{"Save with original date/time",    "Сохранить с первоначальной датой/временем"}};
inline constexpr tLangText txtMoveHint          {{"     to move a window, \r press the mouse button |",
                                                  " для\u00A0перемещения\u00A0окна, \r нажмите\u00A0кнопку\u00A0мыши |"}};

// Colour names, in the order of StandardColors.
inline constexpr std::array<tLangText, 16> ColorNameTexts{{
    {{"Black",   "Чёрный"}},
    {{"Maroon",  "Тёмно-бордовый"}},
    {{"Green",   "Зелёный"}},
    {{"Olive",   "Оливковый"}},
    {{"Navy",    "Тёмно-синий"}},
    {{"Purple",  "Пурпурный"}},
    {{"Teal",    "Сине-зелёный"}},
    {{"Gray",    "Серый"}},
    {{"Silver",  "Серебряный"}},
    {{"Red",     "Красный"}},
    {{"Lime",    "Лайм"}},
    {{"Yellow",  "Жёлтый"}},
    {{"Blue",    "Синий"}},
    {{"Fuchsia", "Пурпурный"}},
    {{"Aqua",    "Сине-зелёный"}},
    {{"White",   "Белый"}},
}};

// Kept out of ColorNameTexts because that array runs in step with the 16 values of StandardColors,
// and this entry has no fixed colour to pair with.
inline constexpr tLangText txtCustomColor       {{"Custom...",                       "Пользовательский..."}};

// clang-format on

// Entry 0 "Custom...", then the 16 colour names.
inline constexpr std::array<tLangText, 17> ColorMenuTexts = [] {
    // The braces give each element a defined value before the assignments below, which fill the
    // array while the compiler evaluates the lambda.
    std::array<tLangText, 17> texts{};
    texts[0] = txtCustomColor;
    // The shift by one leaves entry 0 to "Custom...": "Black" moves from 0 to 1 and "White" from
    // 15 to 16, the last index of 17. Going back, menu entry n above 0 stands for StandardColors[n
    // - 1], so entry 0 must be handled before that subtraction. If the number of names changes,
    // the 17 has to follow; an index past the end stops the compilation.
    for (std::size_t i = 0; i < ColorNameTexts.size(); ++i)
        texts[i + 1] = ColorNameTexts[i];
    // The result holds copies, so code that compares addresses will not find a menu entry among
    // the pointers of AllLangTexts. Both sources must stay declared above this initialiser.
    return texts;
}();

// Every pair of every table (this one, uData's, the message box's and the image parameters
// window's), for checks that run over all of them.
std::span<const tLangText* const> AllLangTexts();

} // namespace TavoLanguage
