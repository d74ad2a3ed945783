// The one size check every titled file passes before it is made.
#include "picture/codecs/CanvasLimits.h"
#include "title/TitleLayout.h"

#include <QFont>

#include <gtest/gtest.h>

namespace {

using namespace TavoUnitGraphics;

TEST(CanvasLimits, EachTypeTakesUpToItsOwnLimitAndSaysWhichWasPassed) {
    constexpr qint64 kSide = 0x7FFFFFFF;
    const struct {
        qint64 width, height;
        std::uint8_t type;
        const char* refusal; // null: accepted
    } cases[] = {
        {65535, 100, stGif, nullptr},
        {65536, 100, stGif, "Too large: 65536 x 100 pixels exceeds GIF's 65535"},
        {100, 65536, stGif, "Too large: 100 x 65536 pixels exceeds GIF's 65535"},
        {65500, 4030, stJpeg, nullptr},
        {70010, 4030, stJpeg, "Too large: 70010 x 4030 pixels exceeds JPEG's 65500"},
        {4030, 65501, stJpeg, "Too large: 4030 x 65501 pixels exceeds JPEG's 65500"},
        {kSide, 1, stPng, nullptr},
        {kSide + 1, 1, stPng, "Too large: 2147483648 x 1 pixels exceeds PNG's 2147483647"},
        {1, kSide + 254, stPng, "Too large: 1 x 2147483901 pixels exceeds PNG's 2147483647"},
        {20000, 20000, stBmp, nullptr},
        {kSide + 1, 1, stBmp, "Too large: 2147483648 x 1 pixels exceeds BMP's 2147483647"},
        // 4 GiB of rows do not fit the file's 32-bit size
        {40000, 40000, stBmp, "Too large: 40000 x 40000 pixels exceeds BMP's 4 GiB file"},
        // GIF is quantized in one bitmap: over the in-memory limit it cannot be made
        {65535, 65535, stGif, "Too large: 65535 x 65535 pixels exceeds the 1 GiB a GIF is made in"},
        // sizes gone wrong (a line height from a broken font) are never written
        {100, 0, stPng, "Too large: 100 x 0 pixels is no picture PNG can hold"},
        {-5, 10, stJpeg, "Too large: -5 x 10 pixels is no picture JPEG can hold"},
    };
    for (const auto& c : cases) {
        const auto refusal = CanvasRefusal(c.width, c.height, c.type);
        if (!c.refusal)
            EXPECT_FALSE(refusal.has_value())
                << c.width << " x " << c.height << ": " << refusal->toStdString();
        else
            EXPECT_EQ(refusal.value_or(QString()), QString::fromLatin1(c.refusal));
    }
}

TEST(CanvasLimits, TheLayoutWorksInSixtyFourBitsAndTheGateRefusesWhatIntCannotHold) {
    tTitleSettings look;
    look.BorderSize = 0x7FFFFFFF; // a layout is made from what it is given; the reader holds this to 127
    const QFont font = TitleFont(look);
    const tTitleLayout layout = LayoutTitle(QSize(6000, 4000), look, font, QStringLiteral("x"));
    EXPECT_EQ(layout.canvasWidth, 6000 + 2 * qint64(0x7FFFFFFF));
    EXPECT_GT(layout.canvasHeight, qint64(0x7FFFFFFF));
    EXPECT_TRUE(layout.canvas.isEmpty()) << "nothing of an impossible size is offered to QImage";
    try {
        CheckCanvas(layout, stPng);
        ADD_FAILURE() << "an impossible canvas passed the gate";
    } catch (const CanvasTooLarge& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("Too large: 4294973294 x ")))
            << e.what();
    }
}

TEST(CanvasLimits, TheTitleFontIsHeldToTheSizesTheProgramOffers) {
    tTitleSettings look;
    look.Size = 20000;
    EXPECT_EQ(TitleFont(look).pointSize(), kMaxFontPoints);
    look.Size = -3;
    EXPECT_EQ(TitleFont(look).pointSize(), kMinFontPoints);
}

} // namespace
