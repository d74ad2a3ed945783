/*
 * Converts setting values between their file spelling and the program's own form, keeping no state
 * between calls. Integer parsing moves one index past leading blanks, a sign and a hexadecimal
 * prefix, then must consume all the remaining text as digits, so even a trailing blank gives
 * nullopt. The style functions pack four font flags into one decimal code and unpack it again.
 */
#include "settings/IniValues.h"

#include <cstdio>
#include <string>

namespace IniValues {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::optional<std::int32_t> parseInteger(QByteArrayView text) {
    qsizetype pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
        ++pos;

    bool negative = false;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+'))
        negative = text[pos++] == '-';

    bool hex = false;
    if (pos < text.size() && text[pos] == '$') {
        hex = true;
        ++pos;
    } else if (pos + 1 < text.size() && text[pos] == '0' && (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
        hex = true;
        pos += 2;
    }

    // A sign or prefix with no digit after it is not a number.
    if (pos >= text.size())
        return std::nullopt;

    std::int64_t value = 0;
    if (hex) {
        int digits = 0;
        for (; pos < text.size(); ++pos, ++digits) {
            const int d = hexDigit(text[pos]);
            // A ninth digit is refused even when the leading ones are zeros.
            if (d < 0 || digits == 8)
                return std::nullopt;
            value = value * 16 + d;
        }
        const auto wrapped = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
        // "$FFFFFFFF" wraps to -1, and "-$FFFFFFFF" gives 1. Negating as unsigned avoids signed
        // overflow for "$80000000".
        return negative ? static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(wrapped)) : wrapped;
    }

    // The negative side reaches one further, so -2147483648 still parses.
    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > limit)
            return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

std::int32_t encodeStyle(const tFontStyle& style) {
    return (style.bold ? 1000 : 0) + (style.italic ? 100 : 0) + (style.underline ? 10 : 0) +
           (style.strikeOut ? 1 : 0);
}

tFontStyle decodeStyle(std::int32_t code) {
    char buffer[16];
    // The width is a minimum: 100 prints as " 100" and becomes "0100", italic alone.
    std::snprintf(buffer, sizeof buffer, "%4d", static_cast<int>(code));
    std::string text(buffer);
    for (char& c : text)
        if (c == ' ')
            c = '0';
    return {text[0] != '0', text[1] != '0', text[2] != '0', text[3] != '0'};
}

} // namespace IniValues
