#include "common/OneLine.h"

namespace TavoUnit {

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
        else if (u >= 0xDC80 && u <= 0xDCFF && !(out.size() > 0 && out.back().isHighSurrogate()))
            out += QStringLiteral("\\x%1").arg(unsigned(u - 0xDC00), 2, 16,
                                               QLatin1Char('0')); // a byte of a name that is no UTF-8
        else
            out += c;
    }
    return out;
}

} // namespace TavoUnit
