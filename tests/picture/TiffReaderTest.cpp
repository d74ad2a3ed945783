// TIFF read as the pictures it was made from (tests/data/tiff/make.sh): every layout the library
// stores (strips, tiles, 16 bits, grey, palette, CMYK, transparency, several pages), its
// orientation tag, damaged files refused, and the rows streamed a band at a time.
#include "picture/PictureErrors.h"
#include "picture/PictureSource.h"
#include "picture/codecs/CodecTable.h"

#include "support/Pictures.h"

#include <QPainter>
#include <QTransform>

#include <gtest/gtest.h>

namespace {

using namespace TavoUnitGraphics;

QString DataFile(const char* name) {
    return QStringLiteral(ORNALIS_TESTDATA) + QStringLiteral("/tiff/") + QLatin1String(name);
}

// The source picture on white, as the program lays transparency.
QImage OnWhite(const QImage& picture) {
    QImage white(picture.size(), QImage::Format_RGB888);
    white.fill(Qt::white);
    QPainter(&white).drawImage(0, 0, picture);
    return white;
}

TEST(TiffReader, EachLayoutReadsAsThePictureItWasMadeFrom) {
    const QImage photo = LoadPicture(DataFile("photo.png"));
    struct tCase {
        const char* file;
        QImage expected;
        int tolerance;
    };
    const tCase cases[] = {
        {"rgb8-strips.tif", photo, 0}, // LZW, 7 rows a strip
        {"tiled.tif", photo, 0},       // 32 x 32 tiles, partial at the right and the bottom
        {"rgb16.tif", photo, 0},       // 16 bits a sample: the high byte
        {"two-pages.tif", photo, 0},   // the first page
        {"grey8.tif", LoadPicture(DataFile("grey.png")), 0},
        {"cmyk.tif", photo, 3}, // no profile: the inks summed as the library does
        {"alpha.tif", OnWhite(QImage(DataFile("alpha.png"))), 1},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.file);
        const QImage read = LoadPicture(DataFile(c.file));
        EXPECT_LE(TestPictures::LargestDifference(read, c.expected), c.tolerance);
    }
    // 16 colours of the photograph: each pixel one of a palette near it.
    EXPECT_LE(TestPictures::LargestDifference(LoadPicture(DataFile("palette.tif")), photo), 64);
}

TEST(TiffReader, TheOrientationTagTurnsThePicture) {
    const QImage photo = LoadPicture(DataFile("photo.png"));
    const QImage turned = LoadPicture(DataFile("turned6.tif")); // 6: stored turned a quarter left
    EXPECT_EQ(turned.size(), photo.size().transposed());
    EXPECT_EQ(TestPictures::LargestDifference(turned, photo.transformed(QTransform().rotate(90))), 0);
}

TEST(TiffReader, AnUprightFileStreamsABandOfRowsAtATime) {
    const auto upright = PictureSource::open(DataFile("rgb8-strips.tif"));
    EXPECT_TRUE(upright->decodesInOrder());
    EXPECT_FALSE(PictureSource::open(DataFile("turned6.tif"))->decodesInOrder());
}

TEST(TiffReader, DamagedFilesAreRefused) {
    for (const char* name : {"cut.tif", "ifd-past-end.tif", "huge-claim.tif", "header-only.tif"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(LoadPicture(DataFile(name)), NotAPicture);
    }
}

} // namespace
