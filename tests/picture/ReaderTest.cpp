/*
 * Hands picture bytes and files to the readers and checks the size, the pixels or the exception
 * that comes out. The input is encoded or put together by hand in the helpers, written to a
 * temporary folder, or taken from the test data directory. Bytes in memory go through
 * PictureSource::fromData with a stated format and then DecodeWhole, while files go through
 * LoadPicture, which gets nothing but a path. Content that makes no picture has to throw
 * NotAPicture, and a path that can't be read PictureReadError. The tests share no state and can
 * run in any order.
 */
#include "picture/PictureErrors.h"
#include "picture/PictureSource.h"
#include "picture/codecs/CodecTable.h"
#include "picture/road/SavePicture.h"

#include "support/PictureFiles.h"
#include "support/Pictures.h"
#include "support/TempFolder.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QtEndian>

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <zlib.h>

namespace {

using namespace TavoUnitGraphics;

QByteArray encode(const QImage& image, std::uint8_t type) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    tImageParams params;
    // High quality keeps JPEG noise well inside the loose grey limits of the orientation test.
    params.JPG_Quality = 95;
    TestPictures::WriteAs(image, type, params, buffer);
    return buffer.data();
}

// Lays out length, type, data and CRC. The length counts the data alone, but the CRC runs over
// type and data together, so both are joined in body first. Empty data gives a valid 12-byte
// chunk, as IEND needs.
QByteArray pngChunk(const char* type, const QByteArray& data) {
    QByteArray chunk(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), chunk.data());
    // The type is read up to its terminating zero, so it must be exactly four characters.
    const QByteArray body = QByteArray(type) + data;
    chunk += body;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(
        quint32(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))), crc.data());
    return chunk + crc;
}

// Signature and IHDR only, so a caller can claim any size without supplying pixels. The three
// bytes left at zero are compression, filter and interlace method; colour type 6 is RGBA and 2 is
// RGB.
QByteArray pngHeader(quint32 width, quint32 height, int colorType) {
    QByteArray ihdr(13, '\0');
    qToBigEndian<quint32>(width, ihdr.data());
    qToBigEndian<quint32>(height, ihdr.data() + 4);
    ihdr[8] = 8;
    ihdr[9] = char(colorType);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr);
}

// An RGBA PNG of one row, made by hand: opaque red, fully transparent, half-transparent black.
QByteArray rgbaRow() {
    // The row's filter byte, 0 for none. The explicit length is needed because a literal read as a
    // C string would end at the zero and give an empty array; the pixels below contain zeros too.
    QByteArray raw("\0", 1);
    raw += QByteArray("\xff\x00\x00\xff", 4) + QByteArray("\x12\x34\x56\x00", 4) +
           QByteArray("\x00\x00\x00\x80", 4);
    // size goes in as the room available and comes back from compress as the length used. Without
    // the resize afterwards the IDAT chunk would carry the unused tail.
    uLongf size = compressBound(uLong(raw.size()));
    QByteArray packed(int(size), '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.constData()),
             uLong(raw.size()));
    packed.resize(int(size));
    return pngHeader(3, 1, 6) + pngChunk("IDAT", packed) + pngChunk("IEND", {});
}

// The format is stated by the caller, so no file name plays a part. A bad picture may throw while
// the source is made or while it is decoded, and a test around this call accepts either.
QImage decode(const QByteArray& bytes, tPictureFormat format) {
    const auto source = PictureSource::fromData(bytes, format);
    return DecodeWhole(*source);
}

TEST(Reader, TransparencyIsLaidOnWhite) {
    const QImage image = decode(rgbaRow(), tPictureFormat::Png);
    ASSERT_EQ(image.size(), QSize(3, 1));
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(1, 0), qRgb(255, 255, 255));
    // Alpha 0x80 is 128, so black leaves 255 - 128 = 127 of the white beneath. The pixel before it
    // has alpha 0, and its stored colour 0x123456 must leave no trace.
    EXPECT_EQ(image.pixel(2, 0), qRgb(127, 127, 127));
}

TEST(Reader, ChoosesTheDecoderByNameAndThenByData) {
    TempFolder folder;
    const QByteArray png = encode(TestPictures::Flat(20, 10), stPng);
    EXPECT_EQ(LoadPicture(folder.write(QStringLiteral("a.png"), png)).size(), QSize(20, 10));
    EXPECT_EQ(LoadPicture(folder.write(QStringLiteral("b.JPG"), png)).size(), QSize(20, 10)); // really a PNG
    EXPECT_EQ(LoadPicture(folder.write(QStringLiteral("noextension"), png)).size(), QSize(20, 10));
    // The very bytes that load without an extension are refused under .txt: a foreign extension
    // rules the file out whatever it holds.
    EXPECT_THROW(LoadPicture(folder.write(QStringLiteral("c.txt"), png)), NotAPicture);
    EXPECT_THROW(LoadPicture(folder.write(QStringLiteral("d.gif"), "plain text, no picture")), NotAPicture);
    EXPECT_THROW(LoadPicture(folder.write(QStringLiteral("e.bmp"), "")), NotAPicture);
}

TEST(Reader, FilesThatCannotBeReadAreErrorsNotPictures) {
    TempFolder folder;
    EXPECT_THROW(LoadPicture(folder.path(QStringLiteral("missing.png"))), PictureReadError);
    // The directory gets a picture's extension so that the name is acceptable and the failure
    // comes from reading it.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("folder.png")));
    EXPECT_THROW(LoadPicture(folder.path(QStringLiteral("folder.png"))), PictureReadError);
}

TEST(Reader, ABmpColourMaskOfAll32BitsIsOneChannel) {
    // 1 x 1 at 32 bits with bit fields: red takes the whole pixel (a fuzzer's find: the check
    // of the mask shifted a 32-bit value by 32).
    QByteArray bmp(54 + 12 + 4, '\0');
    bmp[0] = 'B';
    bmp[1] = 'M';
    qToLittleEndian<quint32>(quint32(bmp.size()), bmp.data() + 2);
    // The pixels start behind the 54 bytes of headers and the three 4-byte colour masks.
    qToLittleEndian<quint32>(54 + 12, bmp.data() + 10);
    qToLittleEndian<quint32>(40, bmp.data() + 14);
    qToLittleEndian<qint32>(1, bmp.data() + 18);
    qToLittleEndian<qint32>(1, bmp.data() + 22);
    qToLittleEndian<quint16>(1, bmp.data() + 26);
    qToLittleEndian<quint16>(32, bmp.data() + 28);
    qToLittleEndian<quint32>(3, bmp.data() + 30); // BI_BITFIELDS
    // Green and blue masks stay zero, so red alone owns bits 0 to 31.
    qToLittleEndian<quint32>(0xFFFFFFFF, bmp.data() + 54);
    // Only the top bit is set. The upper eight bits of the 32-bit red value are 0x80, which is the
    // red expected below.
    qToLittleEndian<quint32>(0x80000000, bmp.data() + 66);
    const std::unique_ptr<PictureSource> source = PictureSource::fromData(bmp, tPictureFormat::Bmp);
    ASSERT_EQ(source->size(), QSize(1, 1));
    EXPECT_EQ(qRed(DecodeWhole(*source).pixel(0, 0)), 0x80);
}

TEST(Reader, EveryFormatCutAnywhereIsNotAPicture) {
    const QImage picture = TestPictures::Photo(40, 30);
    for (std::uint8_t type : {stGif, stJpeg, stBmp, stPng}) {
        const QByteArray whole = encode(picture, type);
        // Taken from the whole file, because a short cut may no longer hold the signature.
        const tPictureFormat format = FormatOfSignature(whole);
        // Spreads roughly 97 cuts over the file: 970 bytes give a step of 10 and cuts at 0, 10, up
        // to 960. A file under 97 bytes would give a step of 0, so 1 is the least. Cut 0 is the
        // empty file, and losing just the last byte is left out.
        for (qsizetype cut = 0; cut < whole.size() - 1; cut += qMax<qsizetype>(1, whole.size() / 97)) {
            SCOPED_TRACE(std::to_string(type) + " cut at " + std::to_string(cut));
            EXPECT_THROW(decode(whole.left(cut), format), NotAPicture);
        }
    }
}

TEST(Reader, HugeDimensionsAreRefusedBeforeAnyPixelMemoryIsTaken) {
    // 65537 x 65536 is 2^32 + 65536, so a 32-bit product would come out as a harmless-looking
    // 65536. The time limit at the end would expose a reader that fills gigabytes before it
    // refuses.
    QElapsedTimer timer;
    timer.start();
    // PNG: 65537 x 65536 (the product overflows 32 bits).
    EXPECT_THROW(
        PictureSource::fromData(pngHeader(65537, 65536, 2) + pngChunk("IEND", {}), tPictureFormat::Png),
        NotAPicture);
    // BMP: 32768 x 32768 at 32 bits, and a height of INT_MIN.
    QByteArray bmp(54, '\0');
    bmp[0] = 'B';
    bmp[1] = 'M';
    qToLittleEndian<quint32>(54, bmp.data() + 10);
    qToLittleEndian<quint32>(40, bmp.data() + 14);
    // 32768 x 32768 pixels of 4 bytes make exactly 2^32 bytes, which is 0 in 32 bits.
    qToLittleEndian<qint32>(32768, bmp.data() + 18);
    qToLittleEndian<qint32>(32768, bmp.data() + 22);
    qToLittleEndian<quint16>(1, bmp.data() + 26);
    qToLittleEndian<quint16>(32, bmp.data() + 28);
    EXPECT_THROW(PictureSource::fromData(bmp + QByteArray(64, '\0'), tPictureFormat::Bmp), NotAPicture);
    // A negative height means rows stored from the top down. The magnitude of INT32_MIN doesn't
    // fit a signed 32-bit number, so simply negating it overflows.
    qToLittleEndian<qint32>(INT32_MIN, bmp.data() + 22);
    EXPECT_THROW(PictureSource::fromData(bmp + QByteArray(64, '\0'), tPictureFormat::Bmp), NotAPicture);
    // GIF: a 65535 x 65535 screen.
    QByteArray gif("GIF89a\xff\xff\xff\xff\x00\x00\x00;", 14);
    EXPECT_THROW(PictureSource::fromData(gif, tPictureFormat::Gif), NotAPicture);
    EXPECT_LT(timer.elapsed(), 2000);
}

TEST(Reader, InterlacedAndPlainGifGiveTheSamePicture) {
    const QString root = QStringLiteral(ORNALIS_TESTDATA "/giflib/pic/");
    const QImage plain = LoadPicture(root + QStringLiteral("treescap.gif"));
    const QImage interlaced = LoadPicture(root + QStringLiteral("treescap-interlaced.gif"));
    // Two null images compare equal, so without this check two failed reads would pass.
    ASSERT_FALSE(plain.isNull());
    EXPECT_EQ(plain, interlaced);
}

// Output callback for giflib, which takes the returned count as the number of bytes accepted.
int writeToBuffer(GifFileType* gif, const GifByteType* data, int length) {
    return int(static_cast<QBuffer*>(gif->UserData)->write(reinterpret_cast<const char*>(data), length));
}

// A 3 x 1 GIF made with giflib: red, green, and green again marked transparent by a graphic
// control block, on a 4 x 2 screen.
QByteArray transparentGif() {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    int error = 0;
    // The first argument comes back as UserData, where the callback casts it straight to QBuffer*,
    // so it must be passed as that type.
    GifFileType* gif = EGifOpen(&buffer, writeToBuffer, &error);
    GifColorType colors[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 0, 0}};
    ColorMapObject map{4, 2, false, colors};
    // Graphic control blocks belong to GIF89a. The version has to be chosen before the screen
    // descriptor, because that call writes the file's header.
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, 4, 2, 2, 0, &map);
    // The flag 0x01 says that the last byte names a transparent colour. Index 2 is blue in the
    // map, so the third pixel would turn out blue if the block were ignored.
    const GifByteType control[4] = {0x01, 0, 0, 2}; // transparent colour 2
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control);
    EGifPutImageDesc(gif, 0, 0, 3, 1, false, nullptr);
    GifPixelType line[3] = {0, 1, 2};
    EGifPutLine(gif, line, 3);
    // Closing writes the trailer, so the buffer is read only after it.
    EGifCloseFile(gif, &error);
    return buffer.data();
}

// The screen's background index is 0, which is red in the map, yet the area outside the 3 x 1
// image must come out white.
TEST(Reader, GifTransparentColourAndUncoveredScreenShowWhite) {
    const QImage image = decode(transparentGif(), tPictureFormat::Gif);
    ASSERT_EQ(image.size(), QSize(4, 2));
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(1, 0), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(2, 0), qRgb(255, 255, 255)); // transparent
    EXPECT_EQ(image.pixel(3, 0), qRgb(255, 255, 255)); // outside the image
    EXPECT_EQ(image.pixel(0, 1), qRgb(255, 255, 255));
}

// An EXIF block that says "turn 90 degrees clockwise to view" (orientation 6).
QByteArray withOrientation(const QByteArray& jpeg, quint16 orientation) {
    // Little-endian TIFF header whose last four bytes put the first directory at offset 8, right
    // behind it.
    QByteArray tiff("II*\0\x08\0\0\0", 8);
    // A directory of one entry: a 2-byte count, the 12-byte entry and a zero offset for no further
    // directory.
    QByteArray entry(2 + 12 + 4, '\0');
    qToLittleEndian<quint16>(1, entry.data());
    // Tag 0x0112 is the orientation, type 3 a 16-bit number. One such value fits into the entry
    // itself, so no offset is needed.
    qToLittleEndian<quint16>(0x0112, entry.data() + 2);
    qToLittleEndian<quint16>(3, entry.data() + 4);
    qToLittleEndian<quint32>(1, entry.data() + 6);
    qToLittleEndian<quint16>(orientation, entry.data() + 10);
    const QByteArray exif = QByteArray("Exif\0\0", 6) + tiff + entry;
    QByteArray app1("\xff\xe1\0\0", 4);
    // The segment length counts its own two bytes but not the marker: 6 + 8 + 18 = 32 bytes of
    // EXIF give 34.
    qToBigEndian<quint16>(quint16(exif.size() + 2), app1.data() + 2);
    // The segment goes right behind the two-byte start-of-image marker, ahead of all the encoder
    // wrote.
    return jpeg.left(2) + app1 + exif + jpeg.mid(2);
}

TEST(Reader, JpegStandsUprightByItsExifOrientation) {
    QImage picture(40, 20, QImage::Format_RGB888);
    picture.fill(qRgb(255, 255, 255));
    for (int y = 0; y < 8; ++y) // a dark block in the top-left corner
        for (int x = 0; x < 8; ++x)
            picture.setPixel(x, y, qRgb(0, 0, 0));
    const QByteArray jpeg = encode(picture, stJpeg);

    const QImage upright = decode(withOrientation(jpeg, 1), tPictureFormat::Jpeg);
    EXPECT_EQ(upright.size(), QSize(40, 20));
    EXPECT_LT(qGray(upright.pixel(2, 2)), 60);

    // Orientation 6 takes a stored pixel (x, y) to (19 - y, x), so (2, 2) inside the dark block
    // lands on (17, 2). Orientation 1 above is the control, and 2 below mirrors the row, taking x
    // = 2 to 39 - 2 = 37.
    const QImage turned = decode(withOrientation(jpeg, 6), tPictureFormat::Jpeg);
    ASSERT_EQ(turned.size(), QSize(20, 40));
    EXPECT_LT(qGray(turned.pixel(17, 2)), 60); // the corner went to the top right
    EXPECT_GT(qGray(turned.pixel(2, 2)), 200);

    const QImage mirrored = decode(withOrientation(jpeg, 2), tPictureFormat::Jpeg);
    EXPECT_LT(qGray(mirrored.pixel(37, 2)), 60);
}

TEST(Reader, CmykAndGreyJpegsComeOutInColour) {
    const QString root = QStringLiteral(ORNALIS_TESTDATA "/libjpeg-turbo-bugs/decompress/8bit/");
    const QImage colour =
        LoadPicture(QStringLiteral(ORNALIS_TESTDATA "/libjpeg-turbo-testimages/testorig.jpg"));
    const QImage cmyk =
        LoadPicture(root + QStringLiteral("testorig_rot180_cmyk_411_q50_opt_rst1B_test1icc.jpg"));
    // A half turn keeps width and height. Flipping both axes undoes it, so that Psnr compares
    // matching pixels.
    ASSERT_EQ(cmyk.size(), colour.size());
    // The CMYK file is the same photo turned half round, at lower quality.
    EXPECT_GT(TestPictures::Psnr(cmyk.mirrored(true, true), colour), 20.0);
    const QImage grey = LoadPicture(root + QStringLiteral("testorig_grayscale_q80_rst8.jpg"));
    EXPECT_EQ(grey.format(), QImage::Format_RGB888);
    EXPECT_EQ(qRed(grey.pixel(100, 70)), qGreen(grey.pixel(100, 70)));
}

// A 4-bit RLE bitmap of width x 1 with a grey ramp of 16 entries as its palette and the given
// RLE data after it.
QByteArray rle4Bitmap(int width, const QByteArray& rle) {
    // Entry i is the grey i * 17, from 0 to 255, so a decoded red value divided by 17 gives back
    // the palette index.
    QByteArray palette;
    for (int i = 0; i < 16; ++i)
        palette += QByteArray(3, char(i * 17)) + '\0'; // blue, green, red, reserved
    QByteArray bmp(54, '\0');
    bmp[0] = 'B';
    bmp[1] = 'M';
    qToLittleEndian<quint32>(quint32(54 + palette.size() + rle.size()), bmp.data() + 2);
    // The 16 palette entries take 64 bytes, so the RLE data starts at 118.
    qToLittleEndian<quint32>(quint32(54 + palette.size()), bmp.data() + 10);
    qToLittleEndian<quint32>(40, bmp.data() + 14);
    qToLittleEndian<qint32>(width, bmp.data() + 18);
    qToLittleEndian<qint32>(1, bmp.data() + 22);
    qToLittleEndian<quint16>(1, bmp.data() + 26);
    qToLittleEndian<quint16>(4, bmp.data() + 28);
    qToLittleEndian<quint32>(2, bmp.data() + 30); // BI_RLE4
    qToLittleEndian<quint32>(quint32(rle.size()), bmp.data() + 34);
    qToLittleEndian<quint32>(16, bmp.data() + 46);
    return bmp + palette + rle;
}

// 00 03 announces three literal pixels, held in 12 30 with the low half of 30 unused. If the odd
// pixel's byte were not consumed, 30 05 would be read as a run of 48 pixels. In step, 05 45 gives
// 4 5 4 5 4 and fills the row of eight.
TEST(Reader, AnOddLiteralRunOfRle4TakesItsLastPixelAndKeepsTheCommandsInStep) {
    // Three literal pixels 1 2 3 (two bytes, the last half used, then padding to a word), a run of
    // five pixels alternating 4 and 5, the end of the bitmap.
    const QByteArray rle("\x00\x03\x12\x30\x05\x45\x00\x01", 8);
    const QImage picture = decode(rle4Bitmap(8, rle), tPictureFormat::Bmp);
    ASSERT_EQ(picture.size(), QSize(8, 1));
    const int expected[] = {1, 2, 3, 4, 5, 4, 5, 4};
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(qRed(picture.pixel(x, 0)), expected[x] * 17) << "pixel " << x;
}

TEST(Reader, EveryRlePictureOfTheSuiteIsItsUncompressedTwinPixelForPixel) {
    // bmpsuite's RLE pictures and the same pictures uncompressed (or, where the RLE data skips
    // pixels, the suite's rendering with those pixels in the palette's first colour, as ours are).
    const QString root = QStringLiteral(ORNALIS_TESTDATA "/bmpsuite/");
    const std::pair<const char*, const char*> twins[] = {
        {"g/pal4rle.bmp", "g/pal4.bmp"},
        {"g/pal8rle.bmp", "g/pal8.bmp"},
        {"q/pal4rletrns.bmp", "html-reference/pal4rletrns-0.png"},
        {"q/pal8rletrns.bmp", "html-reference/pal8rletrns-0.png"},
    };
    for (const auto& [rle, twin] : twins) {
        SCOPED_TRACE(rle);
        const QImage expected = LoadPicture(root + QLatin1String(twin));
        const QImage decoded = LoadPicture(root + QLatin1String(rle));
        // Must hold before the loop, which reads both pictures at the same coordinates.
        ASSERT_EQ(decoded.size(), expected.size());
        // Counting gives one failure with a total for a bad picture instead of a message for each
        // pixel.
        int different = 0;
        for (int y = 0; y < decoded.height(); ++y)
            for (int x = 0; x < decoded.width(); ++x)
                different += decoded.pixel(x, y) != expected.pixel(x, y) ? 1 : 0;
        EXPECT_EQ(different, 0);
    }
}

} // namespace
