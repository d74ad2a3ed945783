/*
 * Turns file names from system bytes into QString and back, and runs stat() and lstat() on such
 * names. Decoding checks the UTF-8 itself, sequence by sequence, and stores each byte that fits
 * none as a lone low surrogate. Encoding and the raw-byte test recognise these by the same rule,
 * so the three must change together.
 */
#include "common/NativeName.h"

namespace TavoUnit {

namespace {

constexpr char16_t kRawBase = 0xDC00; // U+DC80..U+DCFF: the bytes 0x80..0xFF

bool isRaw(char16_t u) {
    return u >= kRawBase + 0x80 && u <= kRawBase + 0xFF;
}

// The length of the well-formed UTF-8 sequence at `at` (1..4), or 0 when there is none.
int sequenceAt(QByteArrayView bytes, qsizetype at) {
    // Unsigned, since a plain char may be negative and would fail the range tests below.
    const auto b = [&](qsizetype i) {
        return static_cast<unsigned char>(bytes[i]);
    };
    const unsigned char lead = b(at);
    if (lead < 0x80)
        return 1;
    int length = 0;
    char32_t code = 0, least = 0;
    // Leads 0xC0 and 0xC1 are left out because they could only start overlong forms; least is the
    // smallest code that needs this length.
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, code = lead & 0x1F, least = 0x80;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, code = lead & 0x0F, least = 0x800;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, code = lead & 0x07, least = 0x10000;
    else
        return 0;
    // A sequence cut off by the end of the name is not well formed, and this keeps the reads below
    // in range.
    if (at + length > bytes.size())
        return 0;
    for (int i = 1; i < length; ++i) {
        if ((b(at + i) & 0xC0) != 0x80)
            return 0;
        code = code << 6 | (b(at + i) & 0x3F);
    }
    // No overlong forms, no surrogates, nothing past U+10FFFF.
    if (code < least || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
        return 0;
    return length;
}

} // namespace

QString DecodeNativeName(QByteArrayView bytes) {
    QString name;
    name.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size();) {
        const int length = sequenceAt(bytes, at);
        if (length == 0) {
            // Byte 0xE9 becomes U+DCE9. Only this one byte is consumed, so a valid sequence right
            // after it is still found.
            name += QChar(char16_t(kRawBase + static_cast<unsigned char>(bytes[at])));
            ++at;
            continue;
        }
        name += QString::fromUtf8(bytes.sliced(at, length));
        at += length;
    }
    return name;
}

QByteArray EncodeNativeName(const QString& name) {
    QByteArray bytes;
    bytes.reserve(name.size());
    qsizetype start = 0; // of the run of ordinary characters not yet encoded
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t u = name[i].unicode();
        // A raw byte is a lone low surrogate: not the second half of a pair.
        const bool paired = i > 0 && name[i - 1].isHighSurrogate();
        // In a pair such as U+D800 U+DC80 the second half lies in the raw range but belongs to an
        // ordinary character.
        if (isRaw(u) && !paired) {
            // The ordinary run before the raw byte goes out first, to keep the order; it may be
            // empty.
            bytes += QStringView(name).sliced(start, i - start).toUtf8();
            bytes += char(u - kRawBase);
            start = i + 1;
        }
    }
    bytes += QStringView(name).sliced(start).toUtf8();
    return bytes;
}

bool HasRawBytes(const QString& name) {
    for (qsizetype i = 0; i < name.size(); ++i)
        if (isRaw(name[i].unicode()) && !(i > 0 && name[i - 1].isHighSurrogate()))
            return true;
    return false;
}

std::optional<struct stat> StatNative(const QString& name) {
    struct stat info {};
    if (::stat(EncodeNativeName(name).constData(), &info) != 0)
        return std::nullopt;
    return info;
}

std::optional<struct stat> LstatNative(const QString& name) {
    struct stat info {};
    if (::lstat(EncodeNativeName(name).constData(), &info) != 0)
        return std::nullopt;
    return info;
}

} // namespace TavoUnit
