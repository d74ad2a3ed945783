#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// A small EXIF (TIFF) structure as cameras write it: IFD0 with make, model and orientation, the
// Exif IFD with the capture date, and IFD1 describing a thumbnail; in either byte order.
namespace TestExif {

struct Camera {
    QByteArray make = "Canon";
    QByteArray model = "Canon EOS 5D";
    std::uint16_t orientation = 6;
    QByteArray captured = "2011:12:01 10:20:30";
    bool bigEndian = false;
    bool thumbnail = true;
    bool orientationAsLong = false; // stored as a LONG, as some writers do, not a SHORT
};

inline QByteArray Build(const Camera& c) {
    QByteArray out;
    const auto put16 = [&](QByteArray& to, std::uint32_t v) {
        if (c.bigEndian)
            to += char(v >> 8), to += char(v);
        else
            to += char(v), to += char(v >> 8);
    };
    const auto put32 = [&](QByteArray& to, std::uint32_t v) {
        if (c.bigEndian)
            put16(to, v >> 16), put16(to, v & 0xFFFF);
        else
            put16(to, v & 0xFFFF), put16(to, v >> 16);
    };
    // Layout: header (8), IFD0 (4 entries), Exif IFD (1 entry), IFD1 (2 entries), then the texts
    // and the thumbnail's bytes.
    const std::uint32_t ifd0 = 8, ifd0Size = 2 + 4 * 12 + 4;
    const std::uint32_t exifIfd = ifd0 + ifd0Size, exifSize = 2 + 12 + 4;
    const std::uint32_t ifd1 = exifIfd + exifSize, ifd1Size = 2 + 2 * 12 + 4;
    std::uint32_t data = ifd1 + ifd1Size;
    QByteArray tail;
    const auto textAt = [&](const QByteArray& text) {
        const std::uint32_t at = data + std::uint32_t(tail.size());
        tail += text + '\0';
        return at;
    };
    const std::uint32_t makeAt = textAt(c.make), modelAt = textAt(c.model), dateAt = textAt(c.captured);
    const std::uint32_t thumbAt = data + std::uint32_t(tail.size());
    tail += QByteArray("\xFF\xD8 a thumbnail of the untitled picture \xFF\xD9");

    out += c.bigEndian ? "MM" : "II";
    put16(out, 42);
    put32(out, ifd0);
    const auto entry = [&](std::uint16_t tag, std::uint16_t type, std::uint32_t count, std::uint32_t value) {
        put16(out, tag);
        put16(out, type);
        put32(out, count);
        if (type == 3 && count == 1) {
            put16(out, value);
            put16(out, 0);
        } else {
            put32(out, value);
        }
    };
    put16(out, 4);
    entry(0x010F, 2, std::uint32_t(c.make.size() + 1), makeAt);
    entry(0x0110, 2, std::uint32_t(c.model.size() + 1), modelAt);
    entry(0x0112, c.orientationAsLong ? 4 : 3, 1, c.orientation);
    entry(0x8769, 4, 1, exifIfd);
    put32(out, c.thumbnail ? ifd1 : 0);
    put16(out, 1);
    entry(0x9003, 2, std::uint32_t(c.captured.size() + 1), dateAt);
    put32(out, 0);
    put16(out, 2);
    entry(0x0201, 4, 1, thumbAt);
    entry(0x0202, 4, 1, 41);
    put32(out, 0);
    return out + tail;
}

} // namespace TestExif
