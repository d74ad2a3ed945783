#include "picture/metadata/PhotoMetadata.h"

#include <QStringDecoder>

#include <exiv2/exiv2.hpp>

#include <atomic>
#include <bitset>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <string>

namespace TavoUnitGraphics::PhotoMetadata {

namespace {

// Every use of exiv2 goes through one lock: the library's XMP toolkit is not safe to use from
// two threads at once, and loads and saves run on worker threads. The blocks are small, so the
// lock costs nothing next to the pixels.
std::mutex& libraryLock() {
    static std::mutex lock;
    return lock;
}

std::atomic<qint64> libraryUses{0};

// Held while the library works: prepared once, and quiet (damaged data is expected here, and the
// program reports its own outcome; the library's warnings would only reach a terminal).
class tLibraryUse {
public:
    tLibraryUse() : hold_(libraryLock()) {
        ++libraryUses;
        static const bool prepared = [] {
            Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
            return Exiv2::XmpParser::initialize();
        }();
        (void)prepared;
    }

    // A packet's namespaces stay in the library's table after it is read, and one that gives a
    // known prefix (tiff:, exif:) an address of its own would bend every later file's XMP:
    // each use leaves the table as the library knows it.
    ~tLibraryUse() {
        try {
            Exiv2::XmpProperties::unregisterNs();
        } catch (...) {
        }
    }

private:
    std::lock_guard<std::mutex> hold_;
};

const Exiv2::byte* bytesOf(QByteArrayView data) {
    return reinterpret_cast<const Exiv2::byte*>(data.data());
}

bool fitsTheLibrary(QByteArrayView data) {
    return !data.isEmpty() && quint64(data.size()) < std::numeric_limits<std::uint32_t>::max() / 2;
}

// Text as metadata writes it: UTF-8 mostly, Latin-1 in older files; blanks and NULs at the
// ends removed.
QString textOf(const std::string& raw) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(QByteArrayView(raw.data(), qsizetype(raw.size())));
    if (utf8.hasError())
        text = QString::fromLatin1(raw.data(), qsizetype(raw.size()));
    qsizetype end = text.size();
    while (end > 0 && (text[end - 1].isSpace() || text[end - 1].isNull()))
        --end;
    qsizetype start = 0;
    while (start < end && (text[start].isSpace() || text[start].isNull()))
        ++start;
    return text.mid(start, end - start);
}

// A number as a photographer reads it: one decimal at most, none when it is whole.
QString shortNumber(double value) {
    QString text = QString::number(value, 'f', 1);
    if (text.endsWith(QLatin1String(".0")))
        text.chop(2);
    return text;
}

double rationalOf(const Exiv2::Value& value) {
    if (value.count() < 1)
        return 0;
    const Exiv2::Rational r = value.toRational(0);
    if (r.second == 0)
        return 0;
    const double result = double(r.first) / double(r.second);
    return std::isfinite(result) ? result : 0;
}

QString exposureText(double seconds) {
    if (seconds <= 0 || seconds > 1e6)
        return {};
    // Short times as the fraction cameras show (1/250 s), longer ones in seconds (0.5 s, 30 s).
    if (seconds < 0.25001)
        return QStringLiteral("1/%1 s").arg(qRound64(1 / seconds));
    return shortNumber(seconds) + QStringLiteral(" s");
}

QString exifText(const Exiv2::ExifData& exif, const char* key) {
    const auto it = exif.findKey(Exiv2::ExifKey(key));
    return it == exif.end() || it->count() < 1 ? QString() : textOf(it->toString());
}

const Exiv2::Exifdatum* exifDatum(const Exiv2::ExifData& exif, const char* key) {
    const auto it = exif.findKey(Exiv2::ExifKey(key));
    return it == exif.end() || it->count() < 1 ? nullptr : &*it;
}

QString xmpText(const Exiv2::XmpData& xmp, const char* key) {
    const auto it = xmp.findKey(Exiv2::XmpKey(key));
    if (it == xmp.end() || it->count() < 1)
        return {};
    const Exiv2::Value& value = it->value();
    if (const auto* alternatives = dynamic_cast<const Exiv2::LangAltValue*>(&value)) {
        // The default language's text, else the first language's.
        const QString text = textOf(alternatives->toString(0));
        if (!text.isEmpty() || alternatives->value_.empty())
            return text;
        return textOf(alternatives->value_.begin()->second);
    }
    return textOf(value.toString(0)); // of a list, its first item
}

QString iptcText(const Exiv2::IptcData& iptc, const char* key) {
    const auto it = iptc.findKey(Exiv2::IptcKey(key));
    return it == iptc.end() ? QString() : textOf(it->toString());
}

QString firstOf(std::initializer_list<QString> texts) {
    for (const QString& text : texts)
        if (!text.isEmpty())
            return text;
    return {};
}

int orientationIn(const Exiv2::ExifData& exif) {
    const Exiv2::Exifdatum* datum = exifDatum(exif, "Exif.Image.Orientation");
    const long value = datum ? datum->toLong(0) : 1;
    return value >= 1 && value <= 8 ? int(value) : 1;
}

} // namespace

// Each block decoded on its own: one damaged block costs only its own facts.
struct tPhotoMetadata::tDecoded {
    Exiv2::ExifData exif;
    Exiv2::ByteOrder exifOrder = Exiv2::littleEndian;
    Exiv2::XmpData xmp;
    bool xmpRead = false;
    // The XMP's prefixes and the addresses they had as it was read: the library forgets the
    // packet's own when it is put down (tLibraryUse), and needs them again to write the copy.
    std::map<std::string, std::string> namespaces;
    Exiv2::IptcData iptc;
    qsizetype iptcRead = 0, iptcLeftOut = 0; // datasets given to the library, and past the limits
};

namespace {

using tDecoded = tPhotoMetadata::tDecoded;

void decodeExif(QByteArrayView tiff, tDecoded& into) {
    if (!fitsTheLibrary(tiff))
        return;
    try {
        into.exifOrder = Exiv2::ExifParser::decode(into.exif, bytesOf(tiff), std::uint32_t(tiff.size()));
        if (into.exifOrder == Exiv2::invalidByteOrder)
            into.exifOrder = Exiv2::littleEndian;
    } catch (...) {
        into.exif.clear();
    }
}

void decodeXmp(const QByteArray& packet, tDecoded& into) {
    if (!fitsTheLibrary(packet))
        return;
    try {
        into.xmpRead = Exiv2::XmpParser::decode(into.xmp, packet.toStdString()) == 0;
    } catch (...) {
        into.xmpRead = false;
    }
    if (!into.xmpRead) {
        into.xmp.clear();
        return;
    }
    for (const Exiv2::Xmpdatum& datum : into.xmp) {
        const std::string prefix = datum.groupName();
        if (into.namespaces.contains(prefix))
            continue;
        try {
            into.namespaces.emplace(prefix, Exiv2::XmpProperties::ns(prefix));
        } catch (...) { // none: the copy cannot name it either
        }
    }
}

// The library's table as it was when the packet was read, where it differs now.
void restoreNamespaces(const tDecoded& decoded) {
    for (const auto& [prefix, address] : decoded.namespaces) {
        try {
            if (Exiv2::XmpProperties::ns(prefix) == address)
                continue;
        } catch (...) { // not known now
        }
        Exiv2::XmpProperties::registerNs(address, prefix);
    }
}

void decodeIptc(QByteArrayView iim, tDecoded& into) {
    if (!fitsTheLibrary(iim))
        return;
    try {
        const tIptcDatasets bounded = BoundedIptc(iim);
        into.iptcRead = bounded.count;
        into.iptcLeftOut = bounded.leftOut;
        if (bounded.kept.isEmpty() || Exiv2::IptcParser::decode(into.iptc, bytesOf(bounded.kept),
                                                                std::uint32_t(bounded.kept.size())) != 0)
            into.iptc.clear();
    } catch (...) {
        into.iptc.clear();
    }
}

tDecoded decodeAll(const tPictureMetadata& found) {
    tDecoded decoded;
    decodeExif(found.exif, decoded);
    decodeXmp(found.xmp, decoded);
    decodeIptc(found.iptc, decoded);
    return decoded;
}

tFacts factsOf(const tDecoded& d) {
    tFacts facts;
    const Exiv2::ExifData& exif = d.exif;
    facts.orientation = orientationIn(exif);
    facts.make = exifText(exif, "Exif.Image.Make");
    facts.model = exifText(exif, "Exif.Image.Model");
    facts.dateTimeOriginal = exifText(exif, "Exif.Photo.DateTimeOriginal");
    facts.dateTime = exifText(exif, "Exif.Image.DateTime");
    facts.lens = firstOf({exifText(exif, "Exif.Photo.LensModel"), xmpText(d.xmp, "Xmp.aux.Lens"),
                          xmpText(d.xmp, "Xmp.exifEX.LensModel")});
    if (const Exiv2::Exifdatum* time = exifDatum(exif, "Exif.Photo.ExposureTime"))
        facts.exposure = exposureText(rationalOf(time->value()));
    double fNumber = 0;
    if (const Exiv2::Exifdatum* f = exifDatum(exif, "Exif.Photo.FNumber"))
        fNumber = rationalOf(f->value());
    if (fNumber <= 0)
        if (const Exiv2::Exifdatum* apex = exifDatum(exif, "Exif.Photo.ApertureValue"))
            if (const double av = rationalOf(apex->value()); av > 0 && av < 64)
                fNumber = std::pow(2.0, av / 2);
    if (fNumber > 0 && fNumber < 1e4)
        facts.aperture = QStringLiteral("f/") + shortNumber(fNumber);
    if (const Exiv2::Exifdatum* iso = exifDatum(exif, "Exif.Photo.ISOSpeedRatings"))
        if (const long value = iso->toLong(0); value > 0)
            facts.iso = QString::number(value);
    if (const Exiv2::Exifdatum* focal = exifDatum(exif, "Exif.Photo.FocalLength"))
        if (const double mm = rationalOf(focal->value()); mm > 0 && mm < 1e5)
            facts.focal = shortNumber(mm) + QStringLiteral(" mm");
    facts.artist = firstOf({exifText(exif, "Exif.Image.Artist"), xmpText(d.xmp, "Xmp.dc.creator"),
                            iptcText(d.iptc, "Iptc.Application2.Byline")});
    facts.copyright = firstOf({exifText(exif, "Exif.Image.Copyright"), xmpText(d.xmp, "Xmp.dc.rights"),
                               iptcText(d.iptc, "Iptc.Application2.Copyright")});
    facts.caption = firstOf({iptcText(d.iptc, "Iptc.Application2.Caption"),
                             xmpText(d.xmp, "Xmp.dc.description"), xmpText(d.xmp, "Xmp.dc.title")});
    return facts;
}

void eraseWhere(Exiv2::ExifData& exif, const auto& doomed) {
    for (auto it = exif.begin(); it != exif.end();)
        it = doomed(*it) ? exif.erase(it) : std::next(it);
}

void eraseWhere(Exiv2::XmpData& xmp, const auto& doomed) {
    for (auto it = xmp.begin(); it != xmp.end();)
        it = doomed(*it) ? xmp.erase(it) : std::next(it);
}

QByteArray uprightExif(const tDecoded& d, QSize written, tGps gps) {
    if (d.exif.empty())
        return {};
    Exiv2::ExifData exif = d.exif;
    Exiv2::ExifThumb(exif).erase();
    // A tag the data holds twice is held once now, with the new value: a SHORT orientation of 1
    // whatever type it was stored as, the written picture's size.
    const auto replace = [&exif](const char* key, const auto value) {
        const Exiv2::ExifKey wanted(key);
        if (exif.findKey(wanted) == exif.end())
            return;
        eraseWhere(exif, [&](const Exiv2::Exifdatum& datum) { return datum.key() == wanted.key(); });
        exif[key] = value;
    };
    replace("Exif.Image.Orientation", std::uint16_t(1));
    replace("Exif.Photo.PixelXDimension", std::uint32_t(written.width()));
    replace("Exif.Photo.PixelYDimension", std::uint32_t(written.height()));
    if (gps == tGps::Strip)
        eraseWhere(exif, [](const Exiv2::Exifdatum& datum) {
            return datum.groupName() == "GPSInfo" || datum.key() == "Exif.Image.GPSTag";
        });
    // Written from scratch: an update in place would leave the thumbnail's bytes behind.
    Exiv2::Blob blob;
    Exiv2::ExifParser::encode(blob, d.exifOrder, exif);
    return QByteArray(reinterpret_cast<const char*>(blob.data()), qsizetype(blob.size()));
}

QByteArray uprightXmp(const tDecoded& d, QSize written, tGps gps) {
    if (!d.xmpRead || d.xmp.empty())
        return {};
    Exiv2::XmpData xmp = d.xmp;
    // A plain text value in place of whatever was there: a list or a set of languages keeps its
    // old items when it is only given one more.
    const auto replace = [&xmp](const char* key, const std::string& text) {
        if (const auto it = xmp.findKey(Exiv2::XmpKey(key)); it != xmp.end()) {
            const Exiv2::XmpTextValue value(text);
            it->setValue(&value);
        }
    };
    replace("Xmp.tiff.Orientation", "1");
    replace("Xmp.exif.PixelXDimension", std::to_string(written.width()));
    replace("Xmp.exif.PixelYDimension", std::to_string(written.height()));
    replace("Xmp.tiff.ImageWidth", std::to_string(written.width()));
    replace("Xmp.tiff.ImageLength", std::to_string(written.height()));
    if (gps == tGps::Strip)
        eraseWhere(xmp, [](const Exiv2::Xmpdatum& datum) {
            return datum.groupName() == "exif" && datum.tagName().rfind("GPS", 0) == 0;
        });
    std::string packet;
    if (Exiv2::XmpParser::encode(packet, xmp) != 0)
        return {};
    return QByteArray::fromStdString(packet);
}

QByteArray encodedIptc(const Exiv2::IptcData& iptc) {
    if (iptc.empty())
        return {};
    const Exiv2::DataBuf buffer = Exiv2::IptcParser::encode(iptc);
    return QByteArray(reinterpret_cast<const char*>(buffer.pData_), qsizetype(buffer.size_));
}

// Each block on its own: one that cannot be written again is left out, not the others.
tPictureMetadata uprightOf(const tDecoded& decoded, QSize written, tGps gps) {
    tPictureMetadata copy;
    try {
        copy.exif = uprightExif(decoded, written, gps);
    } catch (...) {
        copy.exif.clear();
    }
    try {
        restoreNamespaces(decoded);
        copy.xmp = uprightXmp(decoded, written, gps);
    } catch (...) {
        copy.xmp.clear();
    }
    try {
        copy.iptc = encodedIptc(decoded.iptc);
    } catch (...) {
        copy.iptc.clear();
    }
    return copy;
}

} // namespace

tPhotoMetadata::tPhotoMetadata(const tPictureMetadata& found) {
    if (found.exif.isEmpty() && found.xmp.isEmpty() && found.iptc.isEmpty())
        return; // nothing to take the library for
    try {
        const tLibraryUse use;
        decoded_ = std::make_unique<tDecoded>(decodeAll(found));
        facts_ = factsOf(*decoded_);
    } catch (...) { // the library could not be had at all
        decoded_.reset();
        facts_ = {};
    }
    if (decoded_ && decoded_->iptcLeftOut > 0)
        notes_ << QStringLiteral(
                      "IPTC: %1 datasets read, %2 more left out (past %3 repeatable datasets or %4 "
                      "KiB)")
                      .arg(decoded_->iptcRead)
                      .arg(decoded_->iptcLeftOut)
                      .arg(kMaxIptcDatasets)
                      .arg(kMaxIptcBytes / 1024);
}

tPhotoMetadata::~tPhotoMetadata() = default;
tPhotoMetadata::tPhotoMetadata(tPhotoMetadata&&) noexcept = default;
tPhotoMetadata& tPhotoMetadata::operator=(tPhotoMetadata&&) noexcept = default;

tPictureMetadata tPhotoMetadata::uprightCopy(QSize written, tGps gps) const {
    if (!decoded_)
        return {};
    try {
        const tLibraryUse use;
        return uprightOf(*decoded_, written, gps);
    } catch (...) { // the library could not be had at all
        return {};
    }
}

tFacts ReadFacts(const tPictureMetadata& found) {
    try {
        const tLibraryUse use;
        return factsOf(decodeAll(found));
    } catch (...) {
        return {};
    }
}

bool TitleAsksForFacts(const tTitleTemplate& title) {
    return title.showsPhotoFacts();
}

qint64 LibraryUses() {
    return libraryUses.load();
}

int Orientation(QByteArrayView exif) {
    if (exif.isEmpty())
        return 1; // nothing to read: the library is not taken (nor its one lock)
    try {
        const tLibraryUse use;
        tDecoded decoded;
        decodeExif(exif, decoded);
        return orientationIn(decoded.exif);
    } catch (...) {
        return 1;
    }
}

tPictureMetadata UprightCopy(const tPictureMetadata& found, QSize written, tGps gps) {
    try {
        const tLibraryUse use;
        return uprightOf(decodeAll(found), written, gps);
    } catch (...) { // the library could not be had at all
        return {};
    }
}

tIptcDatasets BoundedIptc(QByteArrayView iim) {
    // Walked as the library walks it: bytes before a 0x1C are passed over, a dataset whose data
    // runs past the end is left out and ends the walk.
    tIptcDatasets result;
    std::bitset<256 * 256> seen; // the datasets that stand once, by record and number
    const auto byte = [&iim](qint64 at) {
        return unsigned(static_cast<unsigned char>(iim[qsizetype(at)]));
    };
    const qint64 end = iim.size();
    qint64 onceBytes = 0, repeatedBytes = 0; // each kind within its own kMaxIptcBytes
    qint64 at = 0;
    while (at + 5 <= end) {
        if (byte(at) != 0x1C) {
            ++at;
            continue;
        }
        const qint64 start = at;
        const unsigned record = byte(at + 1), number = byte(at + 2);
        qint64 length = qint64(byte(at + 3)) << 8 | byte(at + 4);
        at += 5;
        if (length & 0x8000) { // extended: the length is in the next (length & 0x7FFF) bytes
            const qint64 lengthBytes = length & 0x7FFF;
            if (lengthBytes > 4)
                return {};
            if (at + lengthBytes > end)
                break;
            length = 0;
            for (qint64 i = 0; i < lengthBytes; ++i)
                length = length << 8 | byte(at + i);
            at += lengthBytes;
        }
        if (length > end - at)
            break;
        at += length;
        // Of a dataset that stands once the library keeps the first. Those are a few hundred at
        // most (one of each number), and say the most (the caption, the headline, the
        // copyright): they are kept past the count and the bytes the repeatable ones may fill,
        // so a flood of keywords before them does not take their place.
        const bool once =
            !Exiv2::IptcDataSets::dataSetRepeatable(std::uint16_t(number), std::uint16_t(record));
        if (once && seen.test(record << 8 | number))
            continue;
        const qint64 size = at - start;
        const bool overCount = !once && result.count >= kMaxIptcDatasets;
        const bool overBytes = once ? onceBytes + size > kMaxIptcBytes : repeatedBytes + size > kMaxIptcBytes;
        if (overCount || overBytes) {
            ++result.leftOut;
            continue;
        }
        if (once)
            seen.set(record << 8 | number);
        (once ? onceBytes : repeatedBytes) += size;
        result.kept += iim.sliced(qsizetype(start), qsizetype(size));
        ++result.count;
    }
    return result;
}

QByteArray IptcFromPhotoshop(QByteArrayView resources) {
    if (!fitsTheLibrary(resources))
        return {};
    try {
        const tLibraryUse use;
        const Exiv2::byte* record = nullptr;
        std::uint32_t headerSize = 0, dataSize = 0;
        if (Exiv2::Photoshop::locateIptcIrb(bytesOf(resources), long(resources.size()), &record, &headerSize,
                                            &dataSize) != 0 ||
            !record)
            return {};
        const qint64 start = record - bytesOf(resources) + qint64(headerSize);
        if (start < 0 || start + qint64(dataSize) > resources.size())
            return {};
        return resources.sliced(start, dataSize).toByteArray();
    } catch (...) {
        return {};
    }
}

QByteArray PhotoshopFromIptc(QByteArrayView iptc) {
    try {
        const tLibraryUse use;
        tDecoded decoded;
        decodeIptc(iptc, decoded);
        if (decoded.iptc.empty())
            return {};
        const Exiv2::DataBuf resources = Exiv2::Photoshop::setIptcIrb(nullptr, 0, decoded.iptc);
        return QByteArray(reinterpret_cast<const char*>(resources.pData_), qsizetype(resources.size_));
    } catch (...) {
        return {};
    }
}

QByteArray IptcFromRawProfile(QByteArrayView text) {
    // "\niptc\n      LENGTH\nHEX DIGITS..." with the digits in lines.
    qsizetype at = 0;
    const auto skipBlanks = [&] {
        while (at < text.size() &&
               (text[at] == '\n' || text[at] == ' ' || text[at] == '\r' || text[at] == '\t'))
            ++at;
    };
    skipBlanks();
    while (at < text.size() && text[at] != '\n') // the profile's name
        ++at;
    skipBlanks();
    qint64 length = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && length <= text.size())
        length = length * 10 + (text[at++] - '0');
    if (length <= 0 || length > (text.size() - at) / 2)
        return {};
    QByteArray bytes;
    bytes.reserve(length);
    int high = -1;
    for (; at < text.size() && bytes.size() < length; ++at) {
        const char c = text[at];
        int nibble = -1;
        if (c >= '0' && c <= '9')
            nibble = c - '0';
        else if (c >= 'a' && c <= 'f')
            nibble = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            nibble = c - 'A' + 10;
        else if (c == '\n' || c == ' ' || c == '\r' || c == '\t')
            continue;
        else
            return {};
        if (high < 0) {
            high = nibble;
        } else {
            bytes += char(high << 4 | nibble);
            high = -1;
        }
    }
    if (bytes.size() != length)
        return {};
    // Some writers keep the Photoshop resources whole, others the IPTC datasets alone.
    return bytes.startsWith("8BIM") ? IptcFromPhotoshop(bytes) : bytes;
}

QByteArray RawProfileFromIptc(QByteArrayView iptc) {
    if (iptc.isEmpty())
        return {};
    QByteArray text = "\niptc\n" + QByteArray::number(iptc.size()).rightJustified(8, ' ') + '\n';
    const QByteArray hex = iptc.toByteArray().toHex();
    for (qsizetype line = 0; line < hex.size(); line += 72)
        text += hex.mid(line, 72) + '\n';
    return text;
}

} // namespace TavoUnitGraphics::PhotoMetadata
