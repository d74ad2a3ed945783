#include "common/OneLine.h"

namespace TavoUnit {

namespace {

// Characters that are not controls of ASCII and still change what a line shows: the C1 controls
// (a terminal obeys some), the line and paragraph separators, and the marks that turn the
// direction of the text after them (U+202E shows "gpj.exe" as "exe.jpg").
bool IsHiddenControl(char16_t u) {
    return (u >= 0x80 && u <= 0x9f) || u == 0x061c || u == 0x200e || u == 0x200f || u == 0x2028 ||
           u == 0x2029 || (u >= 0x202a && u <= 0x202e) || (u >= 0x2066 && u <= 0x2069);
}

} // namespace

QString OneLine(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\n')
            out += QStringLiteral("\\n");
        else if (u == '\t')
            out += QStringLiteral("\\t");
        else if (u < 0x20 || u == 0x7f)
            out += QStringLiteral("\\x%1").arg(unsigned(u), 2, 16, QLatin1Char('0'));
        else if (IsHiddenControl(u))
            out += QStringLiteral("\\u%1").arg(unsigned(u), 4, 16, QLatin1Char('0'));
        else if (u >= 0xDC80 && u <= 0xDCFF && !(out.size() > 0 && out.back().isHighSurrogate()))
            out += QStringLiteral("\\x%1").arg(unsigned(u - 0xDC00), 2, 16,
                                               QLatin1Char('0')); // a byte of a name that is no UTF-8
        else
            out += c;
    }
    return out;
}

QString DisplayLines(const QString& text) {
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return lines;
}

} // namespace TavoUnit
