/*
 * Checks how settings text becomes integers and how a font style is packed into one decimal
 * number. Two tables pair inputs with expected results for parsing and decoding, and a last test
 * encodes all sixteen flag combinations and decodes them again.
 */
#include "settings/IniValues.h"

#include <gtest/gtest.h>

#include <string>

namespace {


// nullopt stands for text that is refused, which keeps it apart from a valid 0.
struct IntegerCase {
    const char* text;
    std::optional<std::int32_t> value;
};

class IniIntegers : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(IniIntegers, Parse) {
    EXPECT_EQ(IniValues::parseInteger(GetParam().text), GetParam().value) << GetParam().text;
}

// Hex may fill all 32 bits and wraps to negative, so 0xFFFFFFFF is -1, while decimal 2147483648 is
// refused as too large. A sign may stand before the prefix: -$10 is -16. One stray character
// refuses the whole text, as in 12abc.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniIntegers,
    ::testing::Values(IntegerCase{"0", 0}, IntegerCase{"16777215", 16777215}, IntegerCase{"-5", -5},
                      IntegerCase{"+7", 7}, IntegerCase{"0x32", 50}, IntegerCase{"0X32", 50},
                      IntegerCase{"$32", 50}, IntegerCase{"$ff", 255}, IntegerCase{"0xFFFFFFFF", -1},
                      IntegerCase{"-$10", -16}, IntegerCase{"2147483647", 2147483647},
                      IntegerCase{"-2147483648", INT32_MIN}, IntegerCase{"2147483648", std::nullopt},
                      IntegerCase{"0x123456789", std::nullopt}, IntegerCase{"0x", std::nullopt},
                      IntegerCase{"$", std::nullopt}, IntegerCase{"", std::nullopt},
                      IntegerCase{"abc", std::nullopt}, IntegerCase{"12abc", std::nullopt},
                      IntegerCase{"1.5", std::nullopt}, IntegerCase{"0xZZ", std::nullopt},
                      IntegerCase{"-", std::nullopt}));

struct StyleCase {
    std::int32_t code;
    tFontStyle style;
};

class StyleCodes : public ::testing::TestWithParam<StyleCase> {};

TEST_P(StyleCodes, Decode) {
    const tFontStyle s = IniValues::decodeStyle(GetParam().code);
    const tFontStyle e = GetParam().style;
    // The flags print as 0 or 1, so a failure shows them as four digits in the order of the code.
    EXPECT_EQ(s, e) << GetParam().code << " -> " << s.bold << s.italic << s.underline << s.strikeOut;
}

// The decimal places, from thousands to ones, stand for bold, italic, underline and strikeOut.
// Codes with other digits still give a style: 2000 is bold alone, and 12345 sets all four.
INSTANTIATE_TEST_SUITE_P(
    Cases, StyleCodes,
    ::testing::Values(StyleCase{0, {false, false, false, false}},
                      StyleCase{1000, {true, false, false, false}},
                      StyleCase{1010, {true, false, true, false}}, StyleCase{1, {false, false, false, true}},
                      StyleCase{10, {false, false, true, false}}, StyleCase{110, {false, true, true, false}},
                      StyleCase{1111, {true, true, true, true}}, StyleCase{12345, {true, true, true, true}},
                      StyleCase{-1, {false, false, true, true}}, StyleCase{2000, {true, false, false, false}},
                      StyleCase{99999, {true, true, true, true}}));

TEST(StyleCodes, EveryStyleSurvivesARoundTrip) {
    for (int bits = 0; bits < 16; ++bits) {
        // The highest bit goes to bold: bits 12, binary 1100, sets bold and italic, whose code is
        // decimal 1100.
        const tFontStyle style{(bits & 8) != 0, (bits & 4) != 0, (bits & 2) != 0, (bits & 1) != 0};
        const std::int32_t code = IniValues::encodeStyle(style);
        // Only codes made of the digits 0 and 1 are ever written.
        const std::string digits = std::to_string(code);
        EXPECT_EQ(digits.find_first_not_of("01"), std::string::npos) << code;
        EXPECT_EQ(IniValues::decodeStyle(code), style) << code;
    }
    // Fixed codes pin the encoder's digit order without help from the decoder. Without bold the
    // leading zero drops out, so the second code is 110.
    EXPECT_EQ(IniValues::encodeStyle({true, true, false, false}), 1100);
    EXPECT_EQ(IniValues::encodeStyle({false, true, true, false}), 110);
}

} // namespace
