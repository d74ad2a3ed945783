/*
 * Guards the two-sided text tables, where side 0 is English and side 1 Russian. One test walks
 * over AllLangTexts for empty or malformed sides, and one switches the shared language index and
 * looks up a text. The others compare chosen entries character by character, so that uneven
 * quotes, doubled blanks, bare carriage returns and no-break spaces are not tidied away by
 * accident. The colour test also ties names, menu entries and StandardColors together by index.
 */
#include "settings/TavoImageParametersTexts.h"
#include "settings/TavoLanguage.h"
#include "settings/TavoMessagesTexts.h"
#include "settings/uDataTexts.h"
#include "title/StandardColors.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

using namespace TavoLanguage;

QString en(const tLangText& t) {
    return t.text(0);
}
QString ru(const tLangText& t) {
    return t.text(1);
}

TEST(LanguageTables, NoSideIsEmptyAndEverySideIsValidUtf8) {
    // An empty list must stop the test here, since the loop below would pass on it without
    // checking anything.
    ASSERT_FALSE(AllLangTexts().empty());
    for (const tLangText* t : AllLangTexts()) {
        for (int side = 0; side < 2; ++side) {
            const QByteArray bytes(t->side[side]);
            EXPECT_FALSE(bytes.isEmpty()) << t->english();
            // Decoding puts U+FFFD in place of an invalid sequence, so encoding the result again
            // gives other bytes. Equal bytes therefore show that the side was valid UTF-8.
            EXPECT_EQ(QString::fromUtf8(bytes).toUtf8(), bytes) << t->english();
        }
    }
}

TEST(LanguageTables, LookupFollowsTheLanguageIndex) {
    // The index is state that outlives this test, so the test ends on 0. The helpers en and ru
    // pass their side themselves.
    setLanguageIndex(1);
    EXPECT_EQ(Lang(txtOpen), QStringLiteral("Открыть"));
    setLanguageIndex(0);
    EXPECT_EQ(Lang(txtOpen), QStringLiteral("Open"));
}

TEST(LanguageTables, TypographicQuotesWhereTheTextsHaveThem) {
    EXPECT_EQ(en(WarningSubtitles[0]),
              QStringLiteral("Do you really want to close the program and \u201CExit\u201D"));
    EXPECT_EQ(ru(WarningSubtitles[0]),
              QStringLiteral("Вы действительно хотите закрыть программу и \"Выйти\"")); // straight quotes
    // Quote style goes by text and not by language: this prompt has curly quotes on both sides,
    // while WarningSubtitles[0] has them in English only.
    EXPECT_EQ(en(uData::txtTitlePrompt), QStringLiteral("Please enter a value of \u201CTitle\u201D"));
    EXPECT_EQ(ru(uData::txtTitlePrompt), QStringLiteral("Пожалуйста, введите значение \u201CНазвание\u201D"));
    EXPECT_EQ(en(txtExitHint), QStringLiteral(" close the program and \u201CExit\u201D |"));
    EXPECT_EQ(ru(txtExitHint), QStringLiteral(" закрыть программу и \u201CВыйти\u201D |"));
}

TEST(LanguageTables, DoubleBlanksTabsAndLineBreaks) {
    EXPECT_EQ(en(uData::txtSetBorderColor), QStringLiteral("Set the color of the  \u201CBorder\u201D"));
    EXPECT_EQ(en(uData::txtSetBackgroundColor),
              QStringLiteral("Set the color of the  \u201CBackground\u201D"));
    // The break here is CR LF, then a tab and blanks, and the Russian side has more blanks than
    // the English one.
    EXPECT_EQ(en(TavoMessages::txtConfirmExit),
              QStringLiteral(
                  "Are you sure do you want to close this application\r\n\t     and Exit from program?"));
    EXPECT_EQ(
        ru(TavoMessages::txtConfirmExit),
        QStringLiteral("Вы действительно хотите закрыть это приложение\r\n\t        и выйти из программы?"));
    EXPECT_TRUE(ru(ShowSwitchHints[0]).endsWith(QStringLiteral("сообщение  вновь|")));
    EXPECT_TRUE(ru(ShowSwitchHints[1]).endsWith(QStringLiteral("сообщение  вновь|")));
    EXPECT_EQ(en(ShowSwitchHints[1]), QStringLiteral(" click here not to show or show this message again |"));
    // Unlike txtConfirmExit, this text breaks its lines with a bare CR. Turning it into CR LF or
    // LF would fail here.
    EXPECT_EQ(en(txtQuickAccess),
              QStringLiteral("For quick access:\r\u2022 set the focus on \"object\"\r\u2022 press on "
                             "the character(s);\r          OR\r\u2022 press the cursor keys"));
    EXPECT_TRUE(ru(txtQuickAccess).contains(QStringLiteral("\r          ИЛИ\r")));
    EXPECT_EQ(en(txtFirstAidHint),
              QStringLiteral(" if you want to view \r more information, \r please click here |"));
}

TEST(LanguageTables, MoveHintUsesNoBreakSpacesOnlyBetweenRussianWords) {
    EXPECT_EQ(en(txtMoveHint), QStringLiteral("     to move a window, \r press the mouse button |"));
    // A no-break space looks like a blank in an editor, so it is written as an escape. The blanks
    // around the CR and before the closing bar are ordinary ones.
    EXPECT_EQ(ru(txtMoveHint),
              QStringLiteral(" для\u00A0перемещения\u00A0окна, \r нажмите\u00A0кнопку\u00A0мыши |"));
}

TEST(LanguageTables, PropertiesStartsWithALatinC) {
    const QString text = ru(txtProperties);
    // Latin C is U+0043, while the Cyrillic letter that looks the same is U+0421. Checking the one
    // character names the difference, which cannot be seen in the full string.
    EXPECT_EQ(text.at(0), QChar(u'C'));
    EXPECT_EQ(text, QStringLiteral("Cвойства..."));
}

TEST(LanguageTables, ImageParameterTextsKeepTheirLeadingBlanks) {
    EXPECT_EQ(en(TavoImageParameters::txtNone), QStringLiteral(" None"));
    EXPECT_EQ(ru(TavoImageParameters::txtBest), QStringLiteral(" Лучшее"));
}

TEST(LanguageTables, ColourNamesAndMenuEntries) {
    // The pairs below go by index, so they mean something only while both tables have the same
    // length.
    ASSERT_EQ(ColorNameTexts.size(), StandardColors.size());
    EXPECT_EQ(en(ColorNameTexts[1]), QStringLiteral("Maroon"));
    // 0x80 in the low byte is a dark red, and Blue below fills the third byte: from the top the
    // order is blue, green, red, the reverse of the usual RGB notation.
    EXPECT_EQ(StandardColors[1], 0x000080);
    EXPECT_EQ(en(ColorNameTexts[12]), QStringLiteral("Blue"));
    EXPECT_EQ(StandardColors[12], 0xFF0000);                  // red in the low byte
    EXPECT_EQ(ru(ColorNameTexts[5]), ru(ColorNameTexts[13])); // Purple and Fuchsia share a name
    EXPECT_EQ(ru(ColorNameTexts[6]), ru(ColorNameTexts[14])); // and so do Teal and Aqua
    EXPECT_EQ(ru(ColorNameTexts[0]), QStringLiteral("Чёрный"));

    EXPECT_EQ(en(ColorMenuTexts[0]), QStringLiteral("Custom..."));
    EXPECT_EQ(ru(ColorMenuTexts[0]), QStringLiteral("Пользовательский..."));
    // The menu begins with the Custom entry, so each colour sits one place later there: Maroon is
    // name 1 and menu entry 2.
    for (std::size_t i = 0; i < ColorNameTexts.size(); ++i) {
        EXPECT_EQ(en(ColorMenuTexts[i + 1]), en(ColorNameTexts[i]));
        EXPECT_EQ(ru(ColorMenuTexts[i + 1]), ru(ColorNameTexts[i]));
    }
}

TEST(LanguageTables, WarningSubtitlesInOrder) {
    const char* english[] = {"Do you really want to close the program and \u201CExit\u201D",
                             "Do you really want to close this application?",
                             "Save changes?",
                             "Continue?",
                             "Undo command?",
                             "Undo function?",
                             "Undo operation?",
                             "Undo procedure?"};
    // The bound comes from the table, so a subtitle added there needs its string in the array
    // above too, or the index runs past the array's end.
    for (std::size_t i = 0; i < WarningSubtitles.size(); ++i)
        EXPECT_EQ(en(WarningSubtitles[i]), QString::fromUtf8(english[i]));
    EXPECT_EQ(ru(WarningSubtitles[7]), QStringLiteral("Отмена процедуру?"));
}

} // namespace
