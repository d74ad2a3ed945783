// Rows composed one at a time and passed through a band of a few rows must give the writers
// exactly what the whole bitmap gives them, and no side may wait for ever when the other fails.
#include "picture/road/RowFeed.h"
#include "picture/PictureErrors.h"
#include "picture/road/RowBand.h"
#include "picture/road/SavePicture.h"
#include "picture/road/TitleComposition.h"
#include "title/TitleLayout.h"

#include "support/PictureFiles.h"
#include "support/Pictures.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using namespace TavoUnitGraphics;

QImage allRows(tRowFeed& feed) {
    QImage image(feed.size(), QImage::Format_RGB888);
    for (int y = 0; y < image.height(); ++y)
        EXPECT_TRUE(feed.copyRow(y, image.scanLine(y))) << "row " << y;
    return image;
}

struct LookCase {
    std::uint8_t location;
    std::int32_t border;
    int pictureWidth, pictureHeight;
    const char* title;
};

class ComposedRows : public ::testing::TestWithParam<LookCase> {};

TEST_P(ComposedRows, AreTheRowsOfTheWholeComposition) {
    const LookCase& c = GetParam();
    tTitleSettings settings;
    settings.Location = c.location;
    settings.BorderSize = c.border;
    settings.BorderColor = 0x3366CC;
    settings.Background = 0x00FFFF;
    settings.Name = QStringLiteral("Liberation Serif");
    settings.Size = 14;
    const QImage picture = TestPictures::Photo(c.pictureWidth, c.pictureHeight);
    const QString title = QString::fromUtf8(c.title);
    const QFont font = TitleFont(settings);
    const tTitleLayout layout = LayoutTitle(picture.size(), settings, font, title);
    const QImage whole = TestPictures::ReferenceTitled(picture, layout, settings, font, title);

    tImageFeed pictureRows(picture);
    tComposedFeed rows(ComposeTitle(layout, settings, font, title), &pictureRows);
    ASSERT_EQ(rows.size(), whole.size());
    EXPECT_EQ(allRows(rows), whole);
}

INSTANTIATE_TEST_SUITE_P(Looks, ComposedRows,
                         ::testing::Values(LookCase{0, 5, 120, 80, "Above"}, LookCase{1, 5, 120, 80, "Below"},
                                           LookCase{1, 0, 97, 31, "No border"},
                                           LookCase{0, 12, 300, 2, "A wide title on a low picture"},
                                           LookCase{1, 3, 40, 40, ""}));

// A decoder on its own thread filling a band of `capacity` rows with the picture, failing after
// `failAt` rows when asked to.
class BandDecoder {
public:
    BandDecoder(const QImage& picture, tRowBand& band, int failAt = -1)
        : thread_([&picture, &band, failAt] {
              for (int y = 0; y < picture.height(); ++y) {
                  if (y == failAt) {
                      band.finish(false);
                      return;
                  }
                  uchar* row = band.rowForDecoding(y);
                  if (!row)
                      return; // the writer gave up
                  std::memcpy(row, picture.constScanLine(y), std::size_t(picture.width()) * 3);
              }
              band.finish(true);
          }) {}
    ~BandDecoder() { thread_.join(); }

private:
    std::thread thread_;
};

QByteArray written(tRowFeed& rows, std::uint8_t type, const tImageParams& params = {}) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    WritePictureRows(rows, type, params, buffer);
    return buffer.data();
}

QByteArray written(const QImage& picture, std::uint8_t type, const tImageParams& params = {}) {
    return TestPictures::BytesAs(picture, type, params);
}

TEST(RowBand, TheWritersMakeTheSameFilesFromAFewRowsAtATimeAsFromTheWholePicture) {
    // Tall enough for many PNG slices and BMP batches (BMP writes each batch at its place in the
    // buffer); the band just as large as each writer holds, and one row.
    const QImage picture = TestPictures::Photo(500, 3000);
    for (std::uint8_t type : {stGif, stJpeg, stPng, stBmp}) {
        for (int lead : {1, 64}) {
            tRowBand band(picture.size(), RowsHeldWhileWriting(type, picture.width()) + lead);
            ASSERT_FALSE(band.isWhole());
            QByteArray streamed;
            {
                BandDecoder decoder(picture, band);
                streamed = written(band, type);
            }
            EXPECT_EQ(streamed, written(picture, type)) << "type " << int(type) << " lead " << lead;
        }
    }
}

TEST(RowBand, AWholeBandServesEveryWriter) {
    // The band of a decoder that needs the picture in one piece.
    const QImage picture = TestPictures::Photo(64, 50);
    for (std::uint8_t type : {stGif, stJpeg, stPng, stBmp}) {
        tRowBand band(picture.size(), 0);
        ASSERT_TRUE(band.isWhole());
        QByteArray streamed;
        {
            BandDecoder decoder(picture, band);
            streamed = written(band, type);
        }
        EXPECT_EQ(streamed, written(picture, type)) << "type " << int(type);
    }
}

TEST(RowBand, ADecoderThatFailsEndsTheWriterAndAWriterThatGivesUpEndsTheDecoder) {
    const QImage picture = TestPictures::Photo(300, 2000);
    for (std::uint8_t type : {stGif, stJpeg, stPng, stBmp}) {
        tRowBand band(picture.size(), RowsHeldWhileWriting(type, picture.width()) + 8);
        BandDecoder decoder(picture, band, 1234);
        EXPECT_THROW(written(band, type), PictureWriteError) << "type " << int(type);
    }
    // The writer gives up while the decoder waits for room in a full band.
    tRowBand band(picture.size(), 10);
    BandDecoder decoder(picture, band);
    std::vector<uchar> row(std::size_t(picture.width()) * 3);
    ASSERT_TRUE(band.copyRow(0, row.data()));
    band.abandon();
    EXPECT_FALSE(band.copyRow(500, row.data()));
} // the decoder's thread is joined here: a hang would stop the test

} // namespace
