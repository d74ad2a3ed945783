// The GIF quantizer on its own: exact palettes for few colours, a close palette for a photo, and
// rows that never come.
#include "picture/codecs/gif/GifQuantizer.h"
#include "picture/PictureErrors.h"

#include "support/Pictures.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

using namespace TavoUnitGraphics;

// The picture the indices and the palette stand for.
QImage Rebuilt(const tQuantizedPicture& q, QSize size) {
    QImage image(size, QImage::Format_RGB888);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const tRgb c = q.palette.at(q.row(y)[x]);
            image.setPixel(x, y, qRgb(c.r, c.g, c.b));
        }
    return image;
}

TEST(GifQuantizer, FewColoursKeepTheirExactPaletteAndEveryPixel) {
    const QImage picture = TestPictures::Flat(90, 70);
    const tQuantizedPicture q = QuantizeForGif(picture.copy());
    EXPECT_EQ(q.palette.size(), 4u);
    EXPECT_EQ(Rebuilt(q, picture.size()), picture);
}

TEST(GifQuantizer, APhotoGets256ColoursCloseToItWithTheRowsCountedAsTheyCome) {
    const QImage picture = TestPictures::Photo(300, 200);
    int asked = 0;
    const tQuantizedPicture q = QuantizeForGif(picture.copy(), [&](int) {
        ++asked;
        return true;
    });
    EXPECT_LE(q.palette.size(), 256u);
    EXPECT_GT(q.palette.size(), 64u);
    EXPECT_GE(asked, picture.height()); // every row was waited for before it was read
    EXPECT_GT(TestPictures::Psnr(Rebuilt(q, picture.size()), picture), 28.0);
}

TEST(GifQuantizer, ARowThatNeverComesIsAWriteError) {
    for (const QImage& picture : {TestPictures::Flat(40, 40), TestPictures::Photo(40, 40)})
        EXPECT_THROW(QuantizeForGif(picture.copy(), [](int y) { return y < 20; }), PictureWriteError);
}

} // namespace
