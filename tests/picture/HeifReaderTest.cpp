// HEIC and AVIF read as libheif's own tool decodes them (heif-convert), their EXIF taken, damaged
// files refused (tests/data/heif/make.sh). Their profiles: ColorTransformTest.
#include "picture/PictureErrors.h"
#include "picture/PictureSource.h"
#include "picture/codecs/CodecTable.h"

#include "support/Pictures.h"
#include "support/ResourceLimits.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace TavoUnitGraphics;
using TestLimits::tOutcome;

QString DataFile(const char* name) {
    return QStringLiteral(ORNALIS_TESTDATA) + QStringLiteral("/heif/") + QLatin1String(name);
}

// The file as heif-convert decodes it, 8 bits a channel, transparency on white (the program's
// PNG reader lays it so).
QImage DecodedByHeifConvert(const QString& file) {
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("out.png"));
    QByteArray err;
    EXPECT_EQ(TestPictures::Run(QStringLiteral("heif-convert"), {file, png}, nullptr, &err), 0)
        << err.toStdString();
    QImage image(png);
    if (image.hasAlphaChannel())
        return LoadPicture(png);
    return image.convertToFormat(QImage::Format_RGB888);
}

TEST(HeifReader, ReadsAsLibheifsOwnTool) {
    struct tCase {
        const char* file;
        tPictureFormat format;
        int tolerance;
    };
    const tCase cases[] = {
        {"lossy.heic", tPictureFormat::Heic, 0},   {"exif.heic", tPictureFormat::Heic, 0},
        {"ten-bit.heic", tPictureFormat::Heic, 1}, // 10 bits to 8: the library's rounding, or Qt's of 16
        {"lossy.avif", tPictureFormat::Avif, 0},   {"alpha.avif", tPictureFormat::Avif, 1},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.file);
        QFile file(DataFile(c.file));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(FormatOfSignature(file.read(64)), c.format);
        EXPECT_LE(TestPictures::LargestDifference(LoadPicture(DataFile(c.file)),
                                                  DecodedByHeifConvert(DataFile(c.file))),
                  c.tolerance);
    }
}

TEST(HeifReader, TheExifBlockIsTheFilesExif) {
    const auto source = PictureSource::open(DataFile("exif.heic"));
    const QByteArray& exif = source->metadata().exif;
    EXPECT_TRUE(exif.startsWith("II*") || exif.startsWith("MM")) << exif.left(8).toHex().toStdString();
    EXPECT_TRUE(exif.contains("Ornalis"));
    EXPECT_TRUE(PictureSource::open(DataFile("lossy.heic"))->metadata().exif.isEmpty());
}

// A picture decodes no larger than it says it is: a grid (or a stream) that claims more is
// refused before the library takes the memory for it.
TEST(HeifReader, AGridClaimingMoreThanItsPictureCostsNothing) {
    if (TestLimits::kSanitized)
        GTEST_SKIP() << "the sanitizers reserve terabytes of address space: the normal build runs this";
    const tOutcome outcome = TestLimits::RunWithin({256 << 20, 0}, [] {
        try {
            LoadPicture(DataFile("grid-claims-16384.heic"));
        } catch (const NotAPicture&) {
            return true;
        }
        return false;
    });
    EXPECT_EQ(outcome, tOutcome::Done);
}

TEST(HeifReader, DamagedFilesAreRefused) {
    for (const char* name : {"cut.heic", "cut.avif", "ftyp-only.heic"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(LoadPicture(DataFile(name)), NotAPicture);
    }
}

} // namespace
