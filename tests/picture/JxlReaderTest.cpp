// JPEG XL read as libjxl's own tool decodes it (djxl): lossy, lossless, transparent, an
// animation's first frame, the EXIF box, damaged files refused (tests/data/jxl/make.sh).
#include "picture/PictureErrors.h"
#include "picture/PictureSource.h"
#include "picture/codecs/CodecTable.h"

#include "support/Pictures.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace TavoUnitGraphics;

QString DataFile(const char* name) {
    return QStringLiteral(ORNALIS_TESTDATA) + QStringLiteral("/jxl/") + QLatin1String(name);
}

// The file as djxl decodes it, transparency on white as the program's PNG reader lays it.
QImage DecodedByDjxl(const QString& file) {
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("out.png"));
    QByteArray err;
    EXPECT_EQ(TestPictures::Run(QStringLiteral("djxl"), {file, png}, nullptr, &err), 0) << err.toStdString();
    return LoadPicture(png);
}

TEST(JxlReader, ReadsAsLibjxlsOwnTool) {
    for (const char* name : {"lossy.jxl", "lossless.jxl", "alpha.jxl", "exif.jxl", "animated.jxl"}) {
        SCOPED_TRACE(name);
        QFile file(DataFile(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(FormatOfSignature(file.read(64)), tPictureFormat::Jxl);
        EXPECT_EQ(LoadPicture(DataFile(name)), DecodedByDjxl(DataFile(name)));
    }
}

TEST(JxlReader, AnAnimationSaysItsFirstFrameIsTaken) {
    const auto source = PictureSource::open(DataFile("animated.jxl"));
    ASSERT_EQ(source->notes().size(), 1);
    EXPECT_EQ(DecodeWhole(*source).pixelColor(20, 15), QColor(255, 0, 0));
    EXPECT_TRUE(PictureSource::open(DataFile("lossy.jxl"))->notes().isEmpty());
}

TEST(JxlReader, TheExifBoxIsTheFilesExif) {
    const QByteArray exif = PictureSource::open(DataFile("exif.jxl"))->metadata().exif;
    EXPECT_TRUE(exif.startsWith("II*") || exif.startsWith("MM")) << exif.left(8).toHex().toStdString();
    EXPECT_TRUE(exif.contains("Ornalis"));
}

TEST(JxlReader, DamagedFilesAreRefused) {
    for (const char* name : {"cut.jxl", "signature-only.jxl"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(LoadPicture(DataFile(name)), NotAPicture);
    }
}

} // namespace
