// The one table of formats: each row's writer makes a file its own signature tells, its reader
// opens, and its names and save type find again; nothing is told by a name the table lacks.
#include "picture/codecs/CodecTable.h"
#include "picture/PictureErrors.h"
#include "picture/SaveType.h"
#include "picture/road/RowFeed.h"

#include "support/Pictures.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

using namespace TavoUnitGraphics;

TEST(CodecTable, EachRowWritesWhatItsSignatureAndReaderKnowAgain) {
    // At 37 pixels a row holds 111 bytes of RGB, which QImage pads to 112, so a writer that
    // mistook the padding for pixels would be working on skewed rows.
    const QImage picture = TestPictures::Photo(37, 21).convertToFormat(QImage::Format_RGB888);
    for (const tCodec* codec : WritableCodecs()) {
        SCOPED_TRACE(codec->name);
        QBuffer file;
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        tImageFeed rows(picture);
        codec->write(rows, tImageParams{}, file, {});
        const QByteArray bytes = file.data();
        // The first 64 bytes must be enough to tell the format.
        EXPECT_EQ(FormatOfSignature(bytes.left(64)), codec->format);
        const std::unique_ptr<PictureSource> opened = codec->open(bytes);
        EXPECT_EQ(opened->size(), picture.size());
        // The lookups are compared by address: each must return this very row of the table, not an
        // equal copy. The upper-case names show that case does not matter.
        EXPECT_EQ(CodecOfSaveType(codec->saveType), codec);
        EXPECT_EQ(CodecOf(codec->format), codec);
        EXPECT_EQ(CodecNamed(QString::fromLatin1(codec->typeName).toUpper()), codec);
        for (const char* name : codec->extensions) {
            // An empty string in the list is no extension, so it is passed over.
            if (!*name)
                continue;
            EXPECT_EQ(CodecNamed(QString::fromLatin1(name).toUpper()), codec) << name;
            EXPECT_EQ(FormatOfExtension(QStringLiteral("/a/b.") + QLatin1String(name)), codec->format)
                << name;
        }
        // The first extension of a row is the one given to saved files, so the order within a row
        // matters.
        EXPECT_EQ(SaveExtension(codec->saveType), QStringLiteral(".") + QLatin1String(codec->extensions[0]));
        EXPECT_GE(codec->rowsHeld(1000), 1);
    }
    // The save dialog's four, in its order, first in the table too; the formats only read after.
    ASSERT_EQ(WritableCodecs().size(), 4u);
    EXPECT_EQ(WritableCodecs()[0]->saveType, stGif);
    EXPECT_EQ(WritableCodecs()[3]->saveType, stPng);
    // A null write marks a format that is only read. Rows 0 to 3 must have a writer and the later
    // ones none, so the writable formats stay an unbroken run at the front.
    for (std::size_t i = 0; i < CodecTable().size(); ++i)
        EXPECT_EQ(CodecTable()[i]->write != nullptr, i < WritableCodecs().size()) << CodecTable()[i]->name;
    const tCodec* webp = CodecNamed(QStringLiteral("WEBP"));
    ASSERT_NE(webp, nullptr);
    EXPECT_EQ(webp->saveType, 0);
    // Formats that are only read carry save type 0, so looking up 0 must not return the first of
    // them.
    EXPECT_EQ(CodecOfSaveType(0), nullptr);
    EXPECT_EQ(FormatOfExtension(QStringLiteral("a.WebP")), tPictureFormat::Webp);
    // RIFF is a container shared by several formats, so the four letters after the size field
    // decide: WEBP is a picture, WAVE is not. The length 16 is passed because the literal contains
    // zero bytes.
    EXPECT_EQ(FormatOfSignature(QByteArrayView("RIFF\x10\0\0\0WEBPVP8 ", 16)), tPictureFormat::Webp);
    EXPECT_EQ(FormatOfSignature(QByteArrayView("RIFF\x10\0\0\0WAVEfmt ", 16)), tPictureFormat::Unknown);
    EXPECT_EQ(FormatOfExtension(QStringLiteral("scan.TIF")), tPictureFormat::Tiff);
    EXPECT_EQ(CodecNamed(QStringLiteral("tiff"))->saveType, 0);
    // The empty name must not match an empty extension slot, and "jpe" and "gi" show that a mere
    // beginning of a name is not enough.
    for (const char* unknown : {"bpg", "", "jpe", "gi"})
        EXPECT_EQ(CodecNamed(QString::fromLatin1(unknown)), nullptr) << unknown;
    EXPECT_EQ(FormatOfSignature(QByteArrayView("II*\0", 4)), tPictureFormat::Tiff);
    EXPECT_EQ(FormatOfSignature(QByteArrayView("MM\0*", 4)), tPictureFormat::Tiff);
    // The byte order mark and the number 42 must agree: read as little-endian, the bytes 0 and 42
    // give 42 * 256 = 10752, not 42.
    EXPECT_EQ(FormatOfSignature(QByteArrayView("II\0*", 4)), tPictureFormat::Unknown);
    EXPECT_EQ(CodecOfSaveType(0), nullptr);
    EXPECT_EQ(CodecOfSaveType(5), nullptr);
    EXPECT_TRUE(SaveExtension(5).isEmpty());
}

// The dialogs' filters and the command line's names come from the rows, as they read.
TEST(CodecTable, FiltersAndNamesAreWrittenFromTheRows) {
    EXPECT_EQ(
        OpenFilters(),
        QStringList({QStringLiteral(
                         "Graphics file "
                         "(*.gif;*.jpg;*.jpeg;*.bmp;*.png;*.webp;*.tif;*.tiff;*.heic;*.heif;*.avif;*.jxl)"),
                     QStringLiteral("CompuServe GIF Image   (*.gif)"),
                     QStringLiteral("JPEG Image File   (*.jpg;*.jpeg)"), QStringLiteral("Bitmaps   (*.bmp)"),
                     QStringLiteral("Portable Network Graphics   (*.png)"),
                     QStringLiteral("WebP Image   (*.webp)"), QStringLiteral("TIFF Image   (*.tif;*.tiff)"),
                     QStringLiteral("HEIF Image   (*.heic;*.heif)"), QStringLiteral("AVIF Image   (*.avif)"),
                     QStringLiteral("JPEG XL Image   (*.jxl)")}));
    // Each save filter lists just the first extension of its row, so JPEG offers *.jpg here but
    // *.jpg;*.jpeg for opening, and there is no entry for all formats together.
    EXPECT_EQ(SaveFilters(),
              QStringList({QStringLiteral("CompuServe GIF Image   (*.gif)"),
                           QStringLiteral("JPEG Image File   (*.jpg)"), QStringLiteral("Bitmaps   (*.bmp)"),
                           QStringLiteral("Portable Network Graphics   (*.png)")}));
    EXPECT_EQ(TypeNames(), QStringLiteral("gif, jpeg, bmp or png"));
}

} // namespace
