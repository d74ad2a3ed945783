// Small files that claim enormous pictures: each decodes within the memory and the work its
// picture is worth, or is refused at once.
#include "picture/PictureErrors.h"
#include "picture/PictureSource.h"
#include "picture/lossless/BlockCopier.h"
#include "picture/metadata/Orientation.h"
#include "picture/metadata/PhotoMetadata.h"

#include "support/PictureFiles.h"
#include "support/ResourceLimits.h"

#include <QTransform>
#include <QtEndian>

#include <gtest/gtest.h>

#include <zlib.h>

namespace {

using namespace TavoUnitGraphics;
using TestLimits::RunWithin;
using TestLimits::tOutcome;

constexpr long long kMiB = 1 << 20;

// ---- JPEG files made marker by marker ----

QByteArray segment(uchar marker, const QByteArray& body) {
    QByteArray s("\xff", 1);
    s += char(marker);
    s += char((body.size() + 2) >> 8);
    s += char((body.size() + 2) & 0xff);
    return s + body;
}

QByteArray startOfFrame(uchar marker, int width, int height) {
    QByteArray body(6, '\0');
    body[0] = 8;
    qToBigEndian<quint16>(quint16(height), body.data() + 1);
    qToBigEndian<quint16>(quint16(width), body.data() + 3);
    body[5] = 1;
    return segment(marker, body + QByteArray("\x01\x11\x00", 3));
}

QByteArray quantization() {
    return segment(0xDB, QByteArray(1, '\0') + QByteArray(64, '\x01'));
}

// A Huffman table of codes of the given lengths (1 to 16) for the symbols, in order.
QByteArray huffman(int tableClass, const std::vector<int>& lengths, const QByteArray& symbols) {
    QByteArray counts(16, '\0');
    for (int length : lengths)
        ++counts[length - 1];
    return segment(0xC4, QByteArray(1, char(tableClass << 4)) + counts + symbols);
}

QByteArray startOfScan(int first, int last) {
    return segment(0xDA, QByteArray("\x01\x01\x00", 3) + char(first) + char(last) + QByteArray(1, '\0'));
}

// Entropy-coded bits, most significant first, 0xFF stuffed, the last byte padded with ones.
class BitWriter {
public:
    void put(unsigned value, int bits) {
        for (int i = bits - 1; i >= 0; --i) {
            byte_ = (byte_ << 1) | ((value >> i) & 1);
            if (++used_ == 8)
                flush();
        }
    }
    QByteArray done() {
        while (used_)
            put(1, 1);
        return out_;
    }

private:
    void flush() {
        out_ += char(byte_);
        if (byte_ == 0xff)
            out_ += '\0';
        byte_ = used_ = 0;
    }
    QByteArray out_;
    unsigned byte_ = 0;
    int used_ = 0;
};

// A grey progressive picture whose every scan is runs of empty blocks over the whole: a few
// bytes a scan, each scan visiting every block. A comment makes the file large enough for its
// area.
QByteArray emptyBlockScans(int side, int scans) {
    const long long blocks = (side + 7) / 8 * (long long)((side + 7) / 8);
    QByteArray jpeg = QByteArray("\xff\xd8", 2) + segment(0xFE, QByteArray(qsizetype(blocks / 32), ' ')) +
                      quantization() + startOfFrame(0xC2, side, side);
    // EOB14 ('0' and 14 bits: runs of 16384 to 32767 blocks), EOB0 ('10': a run of one block)
    jpeg += huffman(1, {1, 2}, QByteArray("\xe0\x00", 2));
    for (int s = 0; s < scans; ++s) {
        BitWriter bits;
        long long left = blocks;
        for (; left >= 16384; left -= std::min(left, 32767LL)) {
            bits.put(0, 1);
            bits.put(unsigned(std::min(left, 32767LL) - 16384), 14);
        }
        for (; left > 0; --left)
            bits.put(0b10, 2);
        jpeg += startOfScan(1, 63) + bits.done();
    }
    return jpeg + QByteArray("\xff\xd9", 2);
}

// An EXIF block with the orientation alone.
QByteArray exifOrientation(int orientation) {
    QByteArray tiff("MM\0*\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0\0\0\0\0\0\0\0", 26);
    tiff[19] = char(orientation); // the SHORT's low byte, big-endian
    return segment(0xE1, QByteArray("Exif\0\0", 6) + tiff);
}

// A flat grey baseline picture, two bits a block (a DC difference of 0 and the block's end).
QByteArray flatBaseline(int width, int height, int orientation = 1) {
    const long long blocks = (width + 7) / 8 * (long long)((height + 7) / 8);
    QByteArray jpeg = QByteArray("\xff\xd8", 2) + exifOrientation(orientation) + quantization() +
                      startOfFrame(0xC0, width, height);
    jpeg += huffman(0, {1}, QByteArray(1, '\0')) + huffman(1, {1}, QByteArray(1, '\0'));
    jpeg += startOfScan(0, 63) + QByteArray(qsizetype((blocks * 2 + 7) / 8), '\0');
    return jpeg + QByteArray("\xff\xd9", 2);
}

// An arithmetic-coded picture whose scan holds no data: the decoder reads zeros to its end.
QByteArray emptyArithmetic(int width, int height, qsizetype padding = 0) {
    return QByteArray("\xff\xd8", 2) + segment(0xFE, QByteArray(padding, ' ')) + quantization() +
           startOfFrame(0xC9, width, height) + startOfScan(0, 63) + QByteArray("\xff\xd9", 2);
}

QString refusalOf(const QByteArray& data, tPictureFormat format) {
    try {
        const auto source = PictureSource::fromData(data, format);
        DecodeWhole(*source);
    } catch (const NotAPicture& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

TEST(DecodingBudget, JpegScansThatVisitEveryBlockOverAndOverAreRefused) {
    // The same empty scans: four are a picture (mid-grey, every coefficient 0), a hundred
    // visit each block a hundred times and are refused, well under the limit on the scans.
    const QImage few = DecodeWhole(*PictureSource::fromData(emptyBlockScans(2048, 4), tPictureFormat::Jpeg));
    ASSERT_EQ(few.size(), QSize(2048, 2048));
    EXPECT_EQ(few.pixel(1000, 1000), qRgb(128, 128, 128));
    EXPECT_TRUE(
        refusalOf(emptyBlockScans(2048, 100), tPictureFormat::Jpeg).contains(QLatin1String("scans visit")));
}

TEST(DecodingBudget, PicturesBeyondTheAreaOrOutOfAllProportionToTheirFileAreRefusedAtOnce) {
    const struct {
        const char* what;
        QByteArray data;
        const char* why;
    } cases[] = {
        {"65000 x 65000 arithmetic, 96 bytes", emptyArithmetic(65000, 65000), "pixels a byte"},
        {"2000 x 2000 arithmetic, no data", emptyArithmetic(2000, 2000), "pixels a byte"},
        {"50000 x 50000 baseline, two bits a block", flatBaseline(50000, 50000), "pixels a picture may have"},
    };
    for (const auto& c : cases) {
        try {
            PictureSource::fromData(c.data, tPictureFormat::Jpeg);
            ADD_FAILURE() << c.what << " was opened";
        } catch (const NotAPicture& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QLatin1String(c.why)))
                << c.what << ": " << e.what();
        }
    }
    // What a file of that size can really describe stays a picture.
    const QImage flat = DecodeWhole(*PictureSource::fromData(flatBaseline(640, 480), tPictureFormat::Jpeg));
    EXPECT_EQ(flat.pixel(320, 240), qRgb(128, 128, 128));
    const QImage arithmetic =
        DecodeWhole(*PictureSource::fromData(emptyArithmetic(64, 64, 100), tPictureFormat::Jpeg));
    EXPECT_EQ(arithmetic.size(), QSize(64, 64));
}

// ---- metadata markers ----

TEST(DecodingBudget, ThousandsOfLargeMetadataMarkersCostNoMemoryAndTheFirstOfEachKindIsKept) {
    if (TestLimits::kSanitized)
        GTEST_SKIP() << "the sanitizers reserve terabytes of address space: the normal build runs this";
    // The EXIF (turned a quarter), XMP, ICC profile (in two chunks) and IPTC a camera writes, then
    // 3000 markers of 64 KiB: more EXIF and XMP, extended XMP, other APP1 and APP2 data and
    // Photoshop resources past the 1 MiB kept; the picture's own EXIF comes after them. 196 MB
    // that the library's saving of markers held whole.
    const QByteArray firstExif = exifOrientation(6).mid(10), xmp("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"/>");
    const QByteArray icc = "a profile in two chunks";
    const QByteArray iptc = QByteArray("\x1C\x02\x78\x00\x03", 5) + "Ice";
    QByteArray jpeg =
        QByteArray("\xff\xd8", 2) + segment(0xE1, QByteArray("Exif\0\0", 6) + firstExif) +
        segment(0xE1, QByteArray("http://ns.adobe.com/xap/1.0/\0", 29) + xmp) +
        segment(0xE2, QByteArray("ICC_PROFILE\0\x01\x02", 14) + icc.left(10)) +
        segment(0xE2, QByteArray("ICC_PROFILE\0\x02\x02", 14) + icc.mid(10)) +
        segment(0xED, QByteArray("Photoshop 3.0\0", 14) + PhotoMetadata::PhotoshopFromIptc(iptc));
    const QByteArray signatures[][2] = {
        {"\xE1", QByteArray("Exif\0\0", 6)},
        {"\xE1", QByteArray("http://ns.adobe.com/xap/1.0/\0", 29)},
        {"\xE1", QByteArray("http://ns.adobe.com/xmp/extension/\0", 35)},
        {"\xE1", "Something else"},
        {"\xE2", QByteArray("MPF\0", 4)},
        {"\xED", QByteArray("Photoshop 3.0\0", 14)},
    };
    constexpr int kMarkers = 3000;
    jpeg.reserve(kMarkers * 65537 + 1024);
    for (int i = 0; i < kMarkers; ++i) {
        const auto& [code, signature] = signatures[i % std::size(signatures)];
        jpeg += segment(uchar(code[0]), signature + QByteArray(65533 - signature.size(), 'x'));
    }
    jpeg += flatBaseline(64, 48).mid(2);
    ASSERT_GT(jpeg.size(), 196'000'000);

    // Read both ways in memory beside the file (already mapped): room for the decoders and a
    // thread, not for a second copy of the markers.
    const tOutcome outcome = RunWithin({96 * kMiB, 0}, [&] {
        const auto source = PictureSource::fromData(jpeg, tPictureFormat::Jpeg);
        const QImage picture = DecodeWhole(*source);
        const tJpegBlocks lossless(jpeg);
        for (const tPictureMetadata* found : {&source->metadata(), &lossless.metadata()})
            if (found->exif != firstExif || found->xmp != xmp || found->icc != icc || found->iptc != iptc)
                return false;
        return picture.size() == QSize(48, 64) && lossless.size() == QSize(48, 64);
    });
    EXPECT_EQ(outcome, tOutcome::Done);
}

// ---- turned pictures ----

QImage numbered(int width, int height) {
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x & 0xff, y & 0xff, (x * 7 + y * 13) & 0xff));
    return image;
}

// What each orientation shows, as Qt turns a picture.
QImage shownBy(const QImage& stored, int orientation) {
    switch (orientation) {
    case 2:
        return stored.mirrored(true, false);
    case 3:
        return stored.mirrored(true, true);
    case 4:
        return stored.mirrored(false, true);
    case 5:
        return stored.transformed(QTransform().rotate(90)).mirrored(true, false);
    case 6:
        return stored.transformed(QTransform().rotate(90));
    case 7:
        return stored.transformed(QTransform().rotate(-90)).mirrored(true, false);
    case 8:
        return stored.transformed(QTransform().rotate(-90));
    default:
        return stored;
    }
}

TEST(DecodingBudget, RowsPlacedAStripAtATimeShowEachOrientationAsQtTurnsThePicture) {
    const QImage stored = numbered(37, 23);
    for (int orientation = 1; orientation <= 8; ++orientation) {
        const QSize size = ShownSize(stored.size(), orientation);
        QImage shown(size, QImage::Format_RGB888);
        shown.fill(Qt::black);
        for (int first = 0; first < stored.height(); first += 5) // strips of 5, the last of 3
            PlaceStoredRows(orientation, stored.size(), first, std::min(5, stored.height() - first),
                            stored.constScanLine(first), stored.bytesPerLine(), shown.bits(),
                            shown.bytesPerLine());
        EXPECT_EQ(shown, shownBy(stored, orientation).convertToFormat(QImage::Format_RGB888))
            << "orientation " << orientation;
    }
}

QByteArray withExif(const QByteArray& jpeg, int orientation) {
    return jpeg.left(2) + exifOrientation(orientation) + jpeg.mid(2);
}

TEST(DecodingBudget, AJpegIsTurnedByEachOrientationAcrossManyStrips) {
    const QByteArray jpeg = TestPictures::BytesAs(numbered(150, 200), stJpeg);
    const QImage upright = DecodeWhole(*PictureSource::fromData(withExif(jpeg, 1), tPictureFormat::Jpeg));
    for (int orientation = 2; orientation <= 8; ++orientation) {
        const QImage turned =
            DecodeWhole(*PictureSource::fromData(withExif(jpeg, orientation), tPictureFormat::Jpeg));
        EXPECT_EQ(turned, shownBy(upright, orientation).convertToFormat(QImage::Format_RGB888))
            << "orientation " << orientation;
    }
}

TEST(DecodingBudget, ATurnedJpegNeedsNoMoreMemoryThanItsPicture) {
    if (TestLimits::kSanitized)
        GTEST_SKIP() << "the sanitizers reserve terabytes of address space: the normal build runs this";
    // 6000 x 6000 turned a quarter: 103 MiB of pixels, and room for the decoder and a thread.
    const QByteArray jpeg = flatBaseline(6000, 6000, 6);
    const tOutcome outcome = RunWithin({103 * kMiB + 96 * kMiB, 0}, [&] {
        const QImage turned = DecodeWhole(*PictureSource::fromData(jpeg, tPictureFormat::Jpeg));
        return turned.size() == QSize(6000, 6000) && turned.pixel(5999, 5999) == qRgb(128, 128, 128);
    });
    EXPECT_EQ(outcome, tOutcome::Done);
}

// ---- PNG ----

QByteArray pngChunk(const char* type, const QByteArray& data) {
    QByteArray chunk(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), chunk.data());
    const QByteArray body = QByteArray(type) + data;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(
        quint32(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))), crc.data());
    return chunk + body + crc;
}

QByteArray deflated(const QByteArray& raw) {
    uLongf size = compressBound(uLong(raw.size()));
    QByteArray packed(qsizetype(size), '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.constData()),
              uLong(raw.size()), 9);
    packed.resize(qsizetype(size));
    return packed;
}

QByteArray pngHeader(quint32 width, quint32 height, int colorType, bool interlaced) {
    QByteArray ihdr(13, '\0');
    qToBigEndian<quint32>(width, ihdr.data());
    qToBigEndian<quint32>(height, ihdr.data() + 4);
    ihdr[8] = 8;
    ihdr[9] = char(colorType);
    ihdr[12] = char(interlaced);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr);
}

TEST(DecodingBudget, AnInterlacedPngWithTransparencyCountsItsPassesAgainstTheLimit) {
    // Only the header counts here: what cannot be decoded within the limit is refused before
    // a pixel is read. RGBA passes of 18900 x 18900 take 1.3 GiB beside the 1 GiB picture.
    const QByteArray tail = pngChunk("IDAT", deflated(QByteArray(16, '\0'))) + pngChunk("IEND", {});
    const struct {
        int colorType;
        bool interlaced;
        bool refused;
    } cases[] = {{6, true, true}, {6, false, false}, {2, true, false}};
    for (const auto& c : cases) {
        try {
            const auto source = PictureSource::fromData(
                pngHeader(18900, 18900, c.colorType, c.interlaced) + tail, tPictureFormat::Png);
            EXPECT_FALSE(c.refused) << "colour type " << c.colorType << ", interlaced " << c.interlaced;
            EXPECT_EQ(source->size(), QSize(18900, 18900));
        } catch (const NotAPicture& e) {
            EXPECT_TRUE(c.refused) << e.what();
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QLatin1String("MiB of memory"))) << e.what();
        }
    }
}

TEST(DecodingBudget, TextChunksThatInflateToGigabytesCostNothingAndTheXmpIsStillRead) {
    if (TestLimits::kSanitized)
        GTEST_SKIP() << "the sanitizers reserve terabytes of address space: the normal build runs this";
    // 192 chunks of 16 MiB each when inflated, text of all three kinds, before and after the
    // pixels; the XMP stands first.
    const QByteArray inflates = deflated(QByteArray(16 << 20, '\0'));
    const QByteArray xmp("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"/>");
    QByteArray bombs;
    for (int i = 0; i < 32; ++i)
        bombs += pngChunk("zTXt", QByteArray("Comment\0\0", 9) + inflates) +
                 pngChunk("iTXt", QByteArray("Comment\0\x01\0\0\0", 12) + inflates) +
                 pngChunk("tEXt", QByteArray("Comment\0", 8) + inflates);
    const QByteArray png =
        pngHeader(1, 1, 2, false) + pngChunk("iTXt", QByteArray("XML:com.adobe.xmp\0\0\0\0\0", 22) + xmp) +
        bombs + pngChunk("IDAT", deflated(QByteArray("\0\xff\xff\xff", 4))) + bombs + pngChunk("IEND", {});
    // Inflating it all takes gigabytes of work; the reader passes the text by unread.
    const tOutcome outcome = RunWithin({256 * kMiB, 1}, [&] {
        const auto source = PictureSource::fromData(png, tPictureFormat::Png);
        const QImage image = DecodeWhole(*source);
        return image.pixel(0, 0) == qRgb(255, 255, 255) && source->metadata().xmp == xmp;
    });
    EXPECT_EQ(outcome, tOutcome::Done);
}

// ---- GIF ----

QByteArray gifWithLaterImage(const QByteArray& laterData) {
    QByteArray gif("GIF89a\x02\0\x01\0\x80\0\0", 13);
    gif += QByteArray("\xff\0\0\0\0\xff", 6); // red, blue
    // the first image: 2 x 1, codes 4 (clear), 0, 1, 5 (end) at 3 bits
    gif += QByteArray("\x2c\0\0\0\0\x02\0\x01\0\0", 10);
    gif += QByteArray("\x02\x02\x44\x0a\0", 5);
    // a later image of 60000 x 60000
    gif += QByteArray("\x2c\0\0\0\0\x60\xea\x60\xea\0", 10) + laterData;
    return gif;
}

TEST(DecodingBudget, LaterGifImagesArePassedOverUndecoded) {
    // The later image's codes name entries its table never had: decoding it would fail. Passing
    // over it, only its blocks' structure counts.
    const QByteArray undecodable("\x02\x03\xff\xff\xff\0", 6);
    const QImage image =
        DecodeWhole(*PictureSource::fromData(gifWithLaterImage(undecodable) + ';', tPictureFormat::Gif));
    ASSERT_EQ(image.size(), QSize(2, 1));
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(1, 0), qRgb(0, 0, 255));
    // A file cut short in a later image is still a damaged file.
    EXPECT_FALSE(refusalOf(gifWithLaterImage(QByteArray("\x02\x03\xff", 3)), tPictureFormat::Gif).isEmpty());
}

// ---- BMP ----

TEST(DecodingBudget, AnRle8BmpOfJumpsNeedsNoMoreMemoryThanItsPicture) {
    if (TestLimits::kSanitized)
        GTEST_SKIP() << "the sanitizers reserve terabytes of address space: the normal build runs this";
    // 10000 x 10000 made of jumps of 255 rows, its last row drawn in the second colour: a few
    // hundred bytes for 286 MiB of pixels.
    constexpr int kSide = 10000;
    QByteArray rle;
    for (int rows = 0; rows < kSide - 1; rows += std::min(255, kSide - 1 - rows))
        rle += QByteArray("\0\x02\0", 3) + char(std::min(255, kSide - 1 - rows));
    for (int x = 0; x < kSide; x += 255)
        rle += char(std::min(255, kSide - x)) + QByteArray("\x01", 1);
    rle += QByteArray("\0\x01", 2);
    QByteArray bmp(14 + 40 + 8, '\0');
    bmp[0] = 'B';
    bmp[1] = 'M';
    qToLittleEndian<quint32>(quint32(bmp.size() + rle.size()), bmp.data() + 2);
    qToLittleEndian<quint32>(quint32(bmp.size()), bmp.data() + 10);
    qToLittleEndian<quint32>(40, bmp.data() + 14);
    qToLittleEndian<qint32>(kSide, bmp.data() + 18);
    qToLittleEndian<qint32>(kSide, bmp.data() + 22);
    qToLittleEndian<quint16>(1, bmp.data() + 26);
    qToLittleEndian<quint16>(8, bmp.data() + 28);
    qToLittleEndian<quint32>(1, bmp.data() + 30); // RLE8
    qToLittleEndian<quint32>(2, bmp.data() + 46); // two colours: green, then white
    bmp[54 + 1] = char(0x80);
    bmp[58] = bmp[59] = bmp[60] = char(0xff);
    bmp += rle;
    const tOutcome outcome = RunWithin({286 * kMiB + 96 * kMiB, 0}, [&] {
        const QImage image = DecodeWhole(*PictureSource::fromData(bmp, tPictureFormat::Bmp));
        // bottom-up: the drawn last file row is the picture's top
        return image.size() == QSize(kSide, kSide) && image.pixel(kSide / 2, 0) == qRgb(255, 255, 255) &&
               image.pixel(kSide / 2, kSide / 2) == qRgb(0, 128, 0);
    });
    EXPECT_EQ(outcome, tOutcome::Done);
}

} // namespace
