/*
 * Pins down how a pair of ANSI and OEM code pages maps to a class number, and which pages a locale
 * name yields. Both tests are table-driven: the body runs once per row, so a new case needs only a
 * new row.
 */
#include "common/CodePage.h"

#include <gtest/gtest.h>

namespace {

struct PagesCase {
    int ansi;
    int oem;
    int expected;
};

class CodePageClass : public ::testing::TestWithParam<PagesCase> {};

TEST_P(CodePageClass, Classify) {
    EXPECT_EQ(TavoUnit::CodePageClassOf(GetParam().ansi, GetParam().oem), GetParam().expected)
        << GetParam().ansi << "/" << GetParam().oem;
}

// In these rows 1251 gives 1 and 1255 gives 2 whatever the OEM page. Otherwise the OEM page
// decides: 1252/866 gives 1, 1252/862 gives 2, and 1253/737 or 0/0 falls to 0.
INSTANTIATE_TEST_SUITE_P(Cases, CodePageClass,
                         ::testing::Values(PagesCase{1252, 850, 0}, PagesCase{1252, 866, 1},
                                           PagesCase{1252, 855, 1}, PagesCase{1251, 437, 1},
                                           PagesCase{1251, 862, 1}, // ANSI decides first
                                           PagesCase{1255, 866, 2}, PagesCase{1255, 437, 2},
                                           PagesCase{1252, 862, 2}, PagesCase{1250, 0, 0}, PagesCase{0, 0, 0},
                                           PagesCase{1253, 737, 0}));

struct LocaleCase {
    const char* locale;
    int ansi;
};

class LocalePages : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(LocalePages, AnsiPageOfLocale) {
    const TavoUnit::tCodePages pages = TavoUnit::CodePagesOfLocale(QString::fromLatin1(GetParam().locale));
    EXPECT_EQ(pages.ansi, GetParam().ansi) << GetParam().locale;
    // A locale settles the ANSI page alone, so the OEM page must stay 0.
    EXPECT_EQ(pages.oem, 0);
}

// Suffixes must not change the result: sr_RS@latin still expects 1251. Both "C" and the empty name
// expect 1252.
INSTANTIATE_TEST_SUITE_P(Cases, LocalePages,
                         ::testing::Values(LocaleCase{"ru_RU", 1251}, LocaleCase{"ru_RU.UTF-8", 1251},
                                           LocaleCase{"uk_UA", 1251}, LocaleCase{"be_BY", 1251},
                                           LocaleCase{"bg_BG", 1251}, LocaleCase{"sr_RS@latin", 1251},
                                           LocaleCase{"he_IL.UTF-8", 1255}, LocaleCase{"en_US", 1252},
                                           LocaleCase{"C", 1252}, LocaleCase{"de-DE", 1252},
                                           LocaleCase{"", 1252}));

} // namespace
