/*
 * Reads a few facts from a TIFF structure, and makes copies of EXIF and XMP data that call the
 * picture upright. One small reader checks the header, settles the byte order and walks a
 * directory, handing each entry to the caller's function; reading the facts and patching a copy
 * both build on that walk. Reading keeps whatever it met before the data broke off, while a
 * patched copy is given up altogether if the first directory is incomplete. XMP is text and is
 * handled apart, with a pattern.
 */
#include "picture/Exif.h"

#include <QRegularExpression>

#include <cstdint>
#include <optional>

namespace TavoUnitGraphics::Exif {

namespace {

constexpr std::uint16_t kMake = 0x010F, kModel = 0x0110, kOrientation = 0x0112, kDateTime = 0x0132,
                        kExifIfd = 0x8769, kDateTimeOriginal = 0x9003;
constexpr std::uint16_t kAscii = 2, kShort = 3, kLong = 4;

// Reads the TIFF structure's numbers in its byte order, every access bounds-checked.
class Tiff {
public:
    explicit Tiff(QByteArrayView data) : data_(data) {
        // The header takes eight bytes: the byte order mark, the number 42 and the offset of the
        // first directory. An early return leaves valid_ false.
        if (data.size() < 8)
            return;
        if (data[0] == 'I' && data[1] == 'I')
            little_ = true;
        else if (!(data[0] == 'M' && data[1] == 'M'))
            return;
        // The byte order must be settled before this, as u16 depends on it: 42 is 2A 00 after II
        // and 00 2A after MM.
        valid_ = u16(2) == 42;
    }

    bool valid() const { return valid_; }
    bool little() const { return little_; }
    qsizetype size() const { return data_.size(); }

    // Widened to 32 bits so that u32 can shift the high half. The bytes 12 01 give 0x0112 in
    // little-endian data and 0x1201 in big-endian data.
    std::optional<std::uint32_t> u16(qsizetype at) const {
        if (at < 0 || at + 2 > data_.size())
            return std::nullopt;
        const auto b0 = std::uint8_t(data_[at]), b1 = std::uint8_t(data_[at + 1]);
        return little_ ? std::uint32_t(b0 | b1 << 8) : std::uint32_t(b0 << 8 | b1);
    }
    std::optional<std::uint32_t> u32(qsizetype at) const {
        // Made of two 16-bit halves, the low one first in little-endian data. If either lies
        // outside the data, there is no number.
        const auto lo = u16(little_ ? at : at + 2), hi = u16(little_ ? at + 2 : at);
        if (!lo || !hi)
            return std::nullopt;
        return *lo | *hi << 16;
    }

    struct Entry {
        qsizetype at; // of the 12-byte entry
        std::uint32_t tag, type, count;
    };

    // The entries of the directory at `offset`, and where its link to the next one stands.
    template <typename Visit>
    std::optional<qsizetype> forEachEntry(std::uint32_t offset, Visit&& visit) const {
        // A directory is a 2-byte count, 12-byte entries and a 4-byte link. At offset 8 with 3
        // entries, the entries stand at 10, 22 and 34 and the link at 46.
        const auto count = u16(offset);
        if (!count)
            return std::nullopt;
        for (std::uint32_t i = 0; i < *count; ++i) {
            const qsizetype at = qsizetype(offset) + 2 + qsizetype(i) * 12;
            const auto tag = u16(at), type = u16(at + 2), n = u32(at + 4);
            // The last test covers the entry's four value bytes, so a visitor may read or write
            // there without a test of its own, as UprightCopy does. Entries before a broken one
            // have already been visited.
            if (!tag || !type || !n || !u32(at + 8))
                return std::nullopt;
            visit(Entry{at, *tag, *type, *n});
        }
        const qsizetype next = qsizetype(offset) + 2 + qsizetype(*count) * 12;
        // The link's position and not its value, because UprightCopy overwrites it.
        return u32(next) ? std::optional<qsizetype>(next) : std::nullopt;
    }

    // An ASCII value: in the entry itself up to 4 bytes, else at its offset.
    QString ascii(const Entry& e) const {
        if (e.type != kAscii || e.count == 0)
            return {};
        qsizetype at = e.at + 8;
        if (e.count > 4) {
            const auto offset = u32(e.at + 8);
            if (!offset)
                return {};
            at = qsizetype(*offset);
        }
        // The count is held against the size before it is added, so a huge count cannot overflow
        // the sum. The position can turn negative where qsizetype has 32 bits.
        if (at < 0 || e.count > std::uint32_t(data_.size()) || at + qsizetype(e.count) > data_.size())
            return {};
        QByteArrayView text = data_.sliced(at, e.count);
        while (!text.isEmpty() && (text.back() == '\0' || text.back() == ' '))
            text.chop(1);
        while (!text.isEmpty() && text.front() == ' ')
            text = text.sliced(1);
        // A NUL still inside ends the text: AB, NUL, CD gives AB.
        if (const qsizetype nul = text.indexOf('\0'); nul >= 0)
            text.truncate(nul);
        return QString::fromUtf8(text).trimmed();
    }

    std::optional<std::uint32_t> number(const Entry& e) const {
        if (e.count != 1)
            return std::nullopt;
        // A SHORT fills the first two of the four value bytes in either byte order. Big-endian 00
        // 06 00 00 is 6 when read this way, but would be 393216 as a LONG.
        if (e.type == kShort)
            return u16(e.at + 8);
        if (e.type == kLong)
            return u32(e.at + 8);
        return std::nullopt;
    }

    std::optional<std::uint32_t> firstIfd() const { return valid_ ? u32(4) : std::nullopt; }

private:
    QByteArrayView data_;
    bool little_ = false;
    bool valid_ = false;
};

} // namespace

tFacts ReadFacts(QByteArrayView data) {
    tFacts facts;
    const Tiff tiff(data);
    const auto ifd0 = tiff.firstIfd();
    if (!ifd0)
        return facts;
    std::optional<std::uint32_t> exifIfd;
    tiff.forEachEntry(*ifd0, [&](const Tiff::Entry& e) {
        switch (e.tag) {
        case kMake:
            facts.make = tiff.ascii(e);
            break;
        case kModel:
            facts.model = tiff.ascii(e);
            break;
        case kDateTime:
            facts.dateTime = tiff.ascii(e);
            break;
        case kOrientation:
            // A value such as 0 or 9 leaves the orientation as it was: 1, unless an earlier entry
            // set it.
            if (const auto value = tiff.number(e); value && *value >= 1 && *value <= 8)
                facts.orientation = int(*value);
            break;
        case kExifIfd:
            exifIfd = tiff.number(e);
            break;
        default:
            break;
        }
    });
    // Only this one level is followed, so directories that point at each other cannot make a loop.
    // A pointer back to the first directory is ignored.
    if (exifIfd && *exifIfd != *ifd0) {
        tiff.forEachEntry(*exifIfd, [&](const Tiff::Entry& e) {
            if (e.tag == kDateTimeOriginal)
                facts.dateTimeOriginal = tiff.ascii(e);
        });
    }
    return facts;
}

QByteArray UprightCopy(QByteArrayView data) {
    const Tiff tiff(data);
    const auto ifd0 = tiff.firstIfd();
    if (!ifd0)
        return {};
    // The copy keeps the length and layout, so positions found in data hold for it too. The walk
    // reads data, never the bytes being changed.
    QByteArray copy = data.toByteArray();
    const auto put16 = [&](qsizetype at, std::uint16_t value) {
        copy[at] = char(tiff.little() ? value & 0xFF : value >> 8);
        copy[at + 1] = char(tiff.little() ? value >> 8 : value & 0xFF);
    };
    const auto put32 = [&](qsizetype at, std::uint32_t value) {
        // A 1 is stored as 01 00 00 00 in little-endian data and as 00 00 00 01 in big-endian
        // data.
        for (int i = 0; i < 4; ++i)
            copy[at + i] = char(tiff.little() ? (value >> (8 * i)) & 0xFF : (value >> (8 * (3 - i))) & 0xFF);
    };
    // Whatever type it was stored as: the reader takes a SHORT or a LONG, so both are reset.
    const auto next = tiff.forEachEntry(*ifd0, [&](const Tiff::Entry& e) {
        if (e.tag == kOrientation && e.type == kShort && e.count == 1)
            put16(e.at + 8, 1);
        if (e.tag == kOrientation && e.type == kLong && e.count == 1)
            put32(e.at + 8, 1);
    });
    // Without a complete directory the link's place is unknown, so the copy is dropped even if its
    // orientation was already reset.
    if (!next)
        return {};
    // Zero has the same bytes in both byte orders, so put32 is not needed.
    for (int i = 0; i < 4; ++i) // no IFD1: the thumbnail is gone for every reader
        copy[*next + i] = '\0';
    return copy;
}

QByteArray UprightXmp(QByteArray xmp) {
    // The value's digits, after the attribute's quote or the element's opening tag.
    static const QRegularExpression orientation(
        QStringLiteral("(tiff:Orientation\\s*=\\s*[\"']|<tiff:Orientation>)\\s*(\\d+)"));
    const QString text = QString::fromUtf8(xmp);
    QString out;
    qsizetype done = 0;
    for (auto it = orientation.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // Copies the text up to the digits; a 1 then stands in for them and done moves behind
        // them. A quoted 6 becomes a quoted 1, and the rest stays.
        out += QStringView(text).sliced(done, match.capturedStart(2) - done);
        out += QLatin1Char('1');
        done = match.capturedEnd(2);
    }
    // A match ends behind at least one digit, so 0 means there was none. Returning the input also
    // spares it the trip through UTF-16, which would replace bytes that are not valid UTF-8.
    if (done == 0)
        return xmp; // nothing to change: the bytes as they came
    out += QStringView(text).sliced(done);
    return out.toUtf8();
}

} // namespace TavoUnitGraphics::Exif
