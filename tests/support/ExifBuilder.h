#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

// A small EXIF (TIFF) structure as cameras write it, in either byte order, made by hand so the
// reader is measured against bytes it did not make: IFD0 with make, model, orientation, artist
// and copyright; the Exif IFD with the capture date, exposure, aperture, ISO, focal length, lens
// and pixel size; a GPS IFD; and IFD1 describing a thumbnail whose bytes follow.
namespace TestExif {

using Rational = std::pair<std::uint32_t, std::uint32_t>;

inline const QByteArray kThumbnailBytes = "\xFF\xD8 a thumbnail of the untitled picture \xFF\xD9";

struct Camera {
    QByteArray make = "Canon";
    QByteArray model = "Canon EOS 5D";
    std::uint16_t orientation = 6;
    QByteArray captured = "2011:12:01 10:20:30";
    bool bigEndian = false;
    bool thumbnail = true;
    bool orientationAsLong = false; // stored as a LONG, as some writers do, not a SHORT
    bool orientationTwice = false;  // a second orientation entry, as damaged files have
    Rational exposure{1, 250};
    Rational fNumber{28, 10};
    std::uint16_t iso = 400;
    Rational focal{50, 1};
    QByteArray lens = "EF50mm f/1.8 II";
    QByteArray artist = "Anna Petrova";
    QByteArray copyright = "(c) Anna Petrova";
    std::uint32_t pixelWidth = 96, pixelHeight = 64;
    bool gps = true; // 55 deg 45' N
};

namespace detail {

enum Type : std::uint16_t { Byte = 1, Ascii = 2, Short = 3, Long = 4, RationalType = 5 };

struct Entry {
    std::uint16_t tag;
    std::uint16_t type;
    std::uint32_t count;
    QByteArray value;      // in the file's byte order; stored out of line when over 4 bytes
    int pointsToIfd = -1;  // a LONG whose value is that directory's offset
    int pointsToBlob = -1; // a LONG whose value is that blob's offset
};

class Writer {
public:
    explicit Writer(bool bigEndian) : big_(bigEndian) {}

    QByteArray u16(std::uint32_t v) const {
        QByteArray out;
        if (big_)
            out += char(v >> 8), out += char(v);
        else
            out += char(v), out += char(v >> 8);
        return out;
    }
    QByteArray u32(std::uint32_t v) const {
        return big_ ? u16(v >> 16) + u16(v & 0xFFFF) : u16(v & 0xFFFF) + u16(v >> 16);
    }
    Entry ascii(std::uint16_t tag, const QByteArray& text) const {
        return {tag, Ascii, std::uint32_t(text.size() + 1), text + '\0'};
    }
    Entry shortValue(std::uint16_t tag, std::uint16_t v) const { return {tag, Short, 1, u16(v)}; }
    Entry longValue(std::uint16_t tag, std::uint32_t v) const { return {tag, Long, 1, u32(v)}; }
    Entry rational(std::uint16_t tag, std::vector<Rational> values) const {
        QByteArray bytes;
        for (const auto& [n, d] : values)
            bytes += u32(n) + u32(d);
        return {tag, RationalType, std::uint32_t(values.size()), bytes};
    }

    // The directories in order, each linked to the next one given in `next` (or to none), and
    // the blobs after them.
    QByteArray layOut(const std::vector<std::vector<Entry>>& ifds, const std::vector<int>& next,
                      const std::vector<QByteArray>& blobs) const {
        std::vector<std::uint32_t> ifdAt;
        std::uint32_t at = 8;
        for (const auto& ifd : ifds) {
            ifdAt.push_back(at);
            at += std::uint32_t(2 + 12 * ifd.size() + 4);
        }
        // Values over 4 bytes, then the blobs, each on an even offset.
        QByteArray data;
        const std::uint32_t dataStart = at;
        const auto place = [&](const QByteArray& bytes) {
            if (data.size() % 2)
                data += '\0';
            const std::uint32_t offset = dataStart + std::uint32_t(data.size());
            data += bytes;
            return offset;
        };
        std::vector<std::vector<std::uint32_t>> outOfLine(ifds.size());
        for (std::size_t i = 0; i < ifds.size(); ++i)
            for (const Entry& e : ifds[i])
                outOfLine[i].push_back(e.value.size() > 4 ? place(e.value) : 0);
        std::vector<std::uint32_t> blobAt;
        for (const QByteArray& blob : blobs)
            blobAt.push_back(place(blob));

        QByteArray out = big_ ? "MM" : "II";
        out += u16(42) + u32(8);
        for (std::size_t i = 0; i < ifds.size(); ++i) {
            out += u16(std::uint32_t(ifds[i].size()));
            for (std::size_t k = 0; k < ifds[i].size(); ++k) {
                const Entry& e = ifds[i][k];
                out += u16(e.tag) + u16(e.type) + u32(e.count);
                if (e.pointsToIfd >= 0)
                    out += u32(ifdAt[std::size_t(e.pointsToIfd)]);
                else if (e.pointsToBlob >= 0)
                    out += u32(blobAt[std::size_t(e.pointsToBlob)]);
                else if (e.value.size() > 4)
                    out += u32(outOfLine[i][k]);
                else
                    out += e.value + QByteArray(4 - e.value.size(), '\0');
            }
            out += u32(next[i] >= 0 ? ifdAt[std::size_t(next[i])] : 0);
        }
        return out + data;
    }

private:
    bool big_;
};

} // namespace detail

inline QByteArray Build(const Camera& c) {
    using namespace detail;
    const Writer w(c.bigEndian);
    enum { Ifd0, ExifIfd, GpsIfd, Ifd1 };
    std::vector<std::vector<Entry>> ifds(4);
    ifds[Ifd0] = {w.ascii(0x010F, c.make), w.ascii(0x0110, c.model),
                  c.orientationAsLong ? w.longValue(0x0112, c.orientation)
                                      : w.shortValue(0x0112, c.orientation),
                  w.ascii(0x013B, c.artist), w.ascii(0x8298, c.copyright)};
    if (c.orientationTwice)
        ifds[Ifd0].insert(ifds[Ifd0].begin() + 3, w.shortValue(0x0112, c.orientation));
    Entry exifLink = w.longValue(0x8769, 0);
    exifLink.pointsToIfd = ExifIfd;
    ifds[Ifd0].push_back(exifLink);
    if (c.gps) {
        Entry gpsLink = w.longValue(0x8825, 0);
        gpsLink.pointsToIfd = GpsIfd;
        ifds[Ifd0].push_back(gpsLink);
    }
    ifds[ExifIfd] = {w.rational(0x829A, {c.exposure}),   w.rational(0x829D, {c.fNumber}),
                     w.shortValue(0x8827, c.iso),        w.ascii(0x9003, c.captured),
                     w.rational(0x920A, {c.focal}),      w.longValue(0xA002, c.pixelWidth),
                     w.longValue(0xA003, c.pixelHeight), w.ascii(0xA434, c.lens)};
    ifds[GpsIfd] = {{0x0000, Byte, 4, QByteArray("\x02\x03\x00\x00", 4)},
                    w.ascii(0x0001, "N"),
                    w.rational(0x0002, {{55, 1}, {45, 1}, {0, 1}})};
    Entry thumbAt = w.longValue(0x0201, 0);
    thumbAt.pointsToBlob = 0;
    ifds[Ifd1] = {w.shortValue(0x0103, 6), thumbAt,
                  w.longValue(0x0202, std::uint32_t(kThumbnailBytes.size()))};
    if (!c.gps)
        ifds[GpsIfd].clear();
    if (!c.thumbnail)
        ifds.pop_back();
    // An emptied GPS directory is still laid out (two bytes of count, a link): nothing links to it.
    return w.layOut(ifds, {c.thumbnail ? int(Ifd1) : -1, -1, -1, -1},
                    c.thumbnail ? std::vector<QByteArray>{kThumbnailBytes} : std::vector<QByteArray>{});
}

// IPTC datasets (IIM) as photo tools write them: the character set UTF-8, a caption and a byline.
inline QByteArray BuildIptc(const QByteArray& caption, const QByteArray& byline = {}) {
    const auto dataset = [](int record, int number, const QByteArray& value) {
        QByteArray out;
        out += char(0x1C);
        out += char(record);
        out += char(number);
        out += char(value.size() >> 8);
        out += char(value.size() & 0xFF);
        return out + value;
    };
    QByteArray out = dataset(1, 90, "\x1b%G") + dataset(2, 0, QByteArray("\x00\x04", 2));
    if (!byline.isEmpty())
        out += dataset(2, 80, byline);
    if (!caption.isEmpty())
        out += dataset(2, 120, caption);
    return out;
}

} // namespace TestExif
