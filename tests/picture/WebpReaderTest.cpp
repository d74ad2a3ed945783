// WebP read as libwebp's own decoder reads it: lossy, lossless and transparent files pixel for
// pixel against dwebp, an animation's first frame, the container's metadata, and refusals of
// damaged files; and a WebP titled through the plan.
#include "picture/PictureErrors.h"
#include "picture/PictureSource.h"
#include "picture/codecs/CodecTable.h"
#include "picture/road/TitlingPlan.h"

#include "support/Pictures.h"
#include "support/TempFolder.h"
#include "support/WebpFiles.h"

#include <QBuffer>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

using namespace TavoUnitGraphics;

// Makes WebP files with the WebP tools, reads them through PictureSource and compares the pixels,
// notes and metadata with what went in or with what dwebp gives. This helper is the common path:
// the first 64 bytes decide the format, the source is made for it and then decoded whole. An
// exception from any of these steps reaches the caller, which the test of damaged files relies on.
// Since the format comes from the bytes, the last test can read its titled PNG back through the
// same helper.
QImage Decoded(const QByteArray& webp) {
    const auto source = PictureSource::fromData(webp, FormatOfSignature(webp.left(64)));
    return DecodeWhole(*source);
}

// A photograph-like picture with a transparent hole and a half-transparent band.
QImage Transparent(int width, int height) {
    QImage picture = TestPictures::Photo(width, height).convertToFormat(QImage::Format_ARGB32);
    QPainter painter(&picture);
    // Source mode replaces pixels, alpha included. With the default mode a fully transparent fill
    // would change nothing and the band would be blended into an opaque photo.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(QRect(width / 4, height / 4, width / 2, height / 2), QColor(0, 0, 0, 0));
    // At 64 x 40 the hole covers rows 10 to 29 and the band rows 34 to 39, so the two stay apart
    // with opaque photo between them.
    painter.fillRect(QRect(0, height - 6, width, 6), QColor(200, 40, 40, 128));
    return picture;
}

TEST(WebpReader, ReadsAsLibwebpsOwnDecoder) {
    struct tCase {
        const char* name;
        QImage picture;
        QStringList options;
    };
    // Both kinds of compression are tried with and without alpha. The -exact option keeps the
    // colours under fully transparent pixels, which cwebp may otherwise change.
    const tCase cases[] = {
        {"lossy", TestPictures::Photo(67, 45), {QStringLiteral("-q"), QStringLiteral("80")}},
        {"lossless", TestPictures::Photo(67, 45), {QStringLiteral("-lossless")}},
        {"lossy, transparent", Transparent(64, 40), {QStringLiteral("-q"), QStringLiteral("80")}},
        {"lossless, transparent",
         Transparent(64, 40),
         {QStringLiteral("-lossless"), QStringLiteral("-exact")}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray webp = TestWebp::Cwebp(c.picture, c.options);
        ASSERT_FALSE(webp.isEmpty());
        EXPECT_EQ(FormatOfSignature(webp.left(64)), tPictureFormat::Webp);
        const QImage ours = Decoded(webp);
        EXPECT_EQ(ours.size(), c.picture.size());
        // The reference is dwebp's reading of the same bytes, not the picture that went in, which
        // lossy compression changes. QImage's comparison covers the pixel format too, so both must
        // come in the same one.
        EXPECT_EQ(ours, TestWebp::DecodedByDwebp(webp));
    }
}

TEST(WebpReader, AnAnimationGivesItsFirstFrameAndSaysSo) {
    QImage red(40, 30, QImage::Format_RGB888), blue(40, 30, QImage::Format_RGB888);
    red.fill(QColor(255, 0, 0));
    blue.fill(QColor(0, 0, 255));
    // Lossless frames keep pure red and pure blue, so one exact pixel tells which frame was read.
    const QByteArray webp =
        TestWebp::Made(QStringLiteral("img2webp"), {red, blue}, {QStringLiteral("-lossless")});
    const auto source = PictureSource::fromData(webp, tPictureFormat::Webp);
    // This has to stop the test when it fails, because first() needs a list that is not empty.
    ASSERT_EQ(source->notes().size(), 1);
    EXPECT_TRUE(source->notes().first().contains(QLatin1String("2 frames")))
        << source->notes().first().toStdString();
    const QImage first = DecodeWhole(*source);
    EXPECT_EQ(first.size(), QSize(40, 30));
    EXPECT_EQ(first.pixelColor(20, 15), QColor(255, 0, 0));
    // A still picture says nothing.
    EXPECT_TRUE(PictureSource::fromData(TestWebp::Cwebp(red, {}), tPictureFormat::Webp)->notes().isEmpty());
}

TEST(WebpReader, TheContainersExifAndXmpAreTheFilesMetadata) {
    // A camera's EXIF (the metadata fuzzer's seed: its first byte picks the fuzzer's reader).
    const QByteArray exif = TestWebp::ReadAll(QStringLiteral(ORNALIS_TESTDATA) +
                                              QStringLiteral("/metadata-seeds/exif-test1-8.jpg.bin"))
                                .mid(1);
    // "MM" opens a big-endian TIFF header, so this confirms that just the seed's extra first byte
    // was cut off.
    ASSERT_TRUE(exif.startsWith("MM"));
    const QByteArray xmp = "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
                           "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'/></x:xmpmeta>";
    QByteArray webp = TestWebp::Cwebp(TestPictures::Photo(32, 24), {});
    webp = TestWebp::WithChunk(webp, "exif", exif);
    webp = TestWebp::WithChunk(webp, "xmp", xmp);
    const auto source = PictureSource::fromData(webp, tPictureFormat::Webp);
    EXPECT_EQ(source->metadata().exif, exif);
    EXPECT_EQ(source->metadata().xmp, xmp);
    // No colour profile was put in, so none may be reported.
    EXPECT_TRUE(source->metadata().icc.isEmpty());
    // As some writers store it: behind the JPEG marker's "Exif" name.
    const QByteArray named = TestWebp::WithChunk(webp, "exif", QByteArray("Exif\0\0", 6) + exif);
    // The name's six bytes are given with their length because two of them are zeros. The reader
    // has to drop them and return the data from "MM" on.
    EXPECT_EQ(PictureSource::fromData(named, tPictureFormat::Webp)->metadata().exif, exif);
}

TEST(WebpReader, DamagedFilesAreRefused) {
    const QByteArray lossy =
        TestWebp::Cwebp(TestPictures::Photo(64, 48), {QStringLiteral("-q"), QStringLiteral("70")});
    const QByteArray lossless = TestWebp::Cwebp(TestPictures::Photo(64, 48), {QStringLiteral("-lossless")});
    QByteArray hugeClaim = lossy;
    hugeClaim[4] = '\xF0'; // the RIFF size far past the end
    // The size is little-endian, so this is its top byte: the claim becomes more than
    // 2,130,000,000 bytes, while the picture data itself stays whole.
    hugeClaim[7] = '\x7F';
    // The halves keep their headers but lose picture data. Twenty bytes hold just the 12-byte RIFF
    // header and one 8-byte chunk header. The 12-byte file has a correct size, 4 for the word
    // WEBP, but no chunk at all.
    const QByteArray cases[] = {lossy.left(lossy.size() / 2), lossless.left(lossless.size() / 2),
                                lossy.left(20), QByteArray("RIFF\x04\0\0\0WEBP", 12), hugeClaim};
    for (const QByteArray& bytes : cases) {
        SCOPED_TRACE(bytes.size());
        EXPECT_THROW(Decoded(bytes), NotAPicture);
    }
}

TEST(WebpReader, AWebpIsTitledThroughThePlan) {
    TempFolder folder;
    const QImage picture = TestPictures::Photo(50, 36);
    // Lossless here and PNG on the way out, so the photo's pixels must come through unchanged.
    const QString input =
        folder.write(QStringLiteral("photo.webp"), TestWebp::Cwebp(picture, {QStringLiteral("-lossless")}));
    tTitlingRequest request;
    request.look.Name = QStringLiteral("Liberation Sans");
    request.look.BorderSize = 3;
    request.title = QStringLiteral("Web");
    request.saveType = stPng;
    tTitlingPlan plan(tPictureInput::File(input), request);
    QBuffer out;
    ASSERT_TRUE(out.open(QIODevice::ReadWrite));
    plan.write(out);
    // The layout still tells after the write where the picture lies on the canvas; cutting that
    // part out leaves the border and title aside.
    const QImage titled = Decoded(out.data()).copy(plan.layout().picture);
    EXPECT_EQ(titled, picture.convertToFormat(QImage::Format_RGB888));
}

} // namespace
