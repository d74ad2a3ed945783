/*
 * Pins down how IniDocument edits INI bytes: setting a value may touch the line it concerns, or
 * add what is missing, and leaves the other bytes as they were. Each parameterized case builds a
 * document from bytes, sets one value and compares the whole output, so a stray change in an
 * unrelated line fails too. The plain tests cover lookups in damaged input and very long lines.
 */
#include "settings/IniDocument.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

// before and after are byte arrays because one case carries a zero byte in the middle, where a C
// string would end.
struct WriteCase {
    const char* name;
    QByteArray before;
    const char* section;
    const char* key;
    const char* value;
    QByteArray after;
};

class IniWriteRules : public ::testing::TestWithParam<WriteCase> {};

TEST_P(IniWriteRules, ChangesOnlyWhatItMust) {
    const WriteCase& c = GetParam();
    IniDocument ini(c.before);
    ini.setValue(c.section, c.key, c.value);
    EXPECT_EQ(ini.toBytes(), c.after);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, IniWriteRules, ::testing::Values(
    WriteCase{"EmptyFileGetsSectionAndKey", "", "Parameters", "Language", "0",
              "[Parameters]\nLanguage=0\n"},
    WriteCase{"ValueReplacedWhereItStands", "[Text]\nSize=11\nName=Arial\n", "Text", "Size", "14",
              "[Text]\nSize=14\nName=Arial\n"},
    WriteCase{"KeyAndSectionMatchedWithoutCase", "[tEXT]\nsize=11\n", "Text", "Size", "14",
              "[tEXT]\nsize=14\n"},
    WriteCase{"BlanksAroundKeyAndValue", "[Text]\n  Size  =  11  \n", "Text", "Size", "12",
              "[Text]\nSize=12\n"},
    WriteCase{"NewKeyAtEndOfItsSection", "[A]\nx=1\n\n[B]\ny=2\n", "A", "z", "3",
              "[A]\nx=1\nz=3\n\n[B]\ny=2\n"},
    WriteCase{"NewKeyInLastSection", "[A]\nx=1\n[B]\ny=2\n", "B", "z", "3",
              "[A]\nx=1\n[B]\ny=2\nz=3\n"},
    WriteCase{"MissingSectionAppended", "[A]\nx=1\n", "Border", "Size", "5",
              "[A]\nx=1\n[Border]\nSize=5\n"},
    WriteCase{"NoFinalNewlineGetsOne", "[A]\nx=1", "A", "y", "2",
              "[A]\nx=1\ny=2\n"},
    WriteCase{"NoFinalNewlineBeforeNewSection", "[A]\nx=1", "B", "y", "2",
              "[A]\nx=1\n[B]\ny=2\n"},
    WriteCase{"CrLfKeptAndFollowed", "[A]\r\nx=1\r\n", "A", "y", "2",
              "[A]\r\nx=1\r\ny=2\r\n"},
    WriteCase{"CrLfReplaceKeepsLineEnd", "[A]\r\nx=1\r\n; note\r\n", "A", "x", "9",
              "[A]\r\nx=9\r\n; note\r\n"},
    WriteCase{"FirstOfDuplicateSectionsAndKeys", "[A]\nx=1\nx=2\n[A]\nx=3\n", "A", "x", "7",
              "[A]\nx=7\nx=2\n[A]\nx=3\n"},
    WriteCase{"GarbageAndBinaryKept", QByteArray("junk\x01\x02\xff line\n[A]\n") + '\0' + "\x7f=bin\nx=1\n", "A", "x", "2",
              QByteArray("junk\x01\x02\xff line\n[A]\n") + '\0' + "\x7f=bin\nx=2\n"},
    WriteCase{"KeyBeforeAnySectionIgnored", "x=1\n[A]\n", "A", "x", "2",
              "x=1\n[A]\nx=2\n"},
    // A bare CR at the very end ends the last line: that line keeps its meaning after the write
    // (found by fuzzing: "[B  \r" was no header before the write and one after it).
    WriteCase{"BareCrAtTheEndIsTheLastLineEnd", "x\n[B  \r", "B", "y", "1",
              "x\n[B  \r\ny=1\n"},
    WriteCase{"BareCrAtTheEndBeforeNewSection", "[A]\nx=1\r", "B", "y", "1",
              "[A]\nx=1\r\n[B]\ny=1\n"},
    WriteCase{"BareCrInsideALineIsNoLineEnd", "[A]\rx=1\r", "A", "x", "2",
              "[A]\rx=1\r\nx=2\r\n"}
), [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(IniDocument, ReadsValuesAcrossOddInput) {
    // There is no line end for 200000 bytes, and the line stands before the first header, so no
    // value is found unless the reader gets past it.
    QByteArray longLine(200000, 'q');
    const QByteArray text = "\xef\xbb\xbfjunk\n" + longLine +
                            "\n[Text]\r\nName = Times New Roman \r\n"
                            "Size=\n[TEXT]\nName=Second\n[Empty]\n[Bad\nk=v\nnoequals\n";
    const IniDocument ini(text);
    // Section and key match without regard to case, and the first [Text] wins over the later
    // [TEXT], so Second is not returned. The blanks on both sides of the value are cut, those
    // inside it stay.
    EXPECT_EQ(ini.value("text", "NAME"), QByteArray("Times New Roman"));
    // A key with nothing after the equals sign is present with an empty value, while an absent key
    // gives nullopt.
    EXPECT_EQ(ini.value("Text", "Size"), QByteArray(""));
    EXPECT_EQ(ini.value("Text", "Missing"), std::nullopt);
    EXPECT_EQ(ini.value("Empty", "x"), std::nullopt);
    EXPECT_EQ(ini.value("Bad", "k"), QByteArray("v")); // an unclosed header still names its section
    EXPECT_EQ(ini.value("Nowhere", "k"), std::nullopt);
    // Reading normalises nothing: the mixed line ends, the junk and the cut blanks are all still
    // in the output.
    EXPECT_EQ(ini.toBytes(), text);
}

TEST(IniDocument, LongLinesSurviveAWrite) {
    const QByteArray longLine(100000, 'z');
    // The new key goes after the long line, so that line has to be carried over in full.
    IniDocument ini("[A]\nk=" + longLine + "\n");
    ini.setValue("A", "j", "1");
    EXPECT_EQ(ini.toBytes(), "[A]\nk=" + longLine + "\nj=1\n");
}

} // namespace
