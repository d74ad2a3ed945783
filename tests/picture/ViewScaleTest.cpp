// The preview's scales (fit, steps) and the scaled picture, measured against the natural one.
#include "picture/document/ViewScale.h"
#include "picture/document/ScaledComposition.h"
#include "picture/document/TitleDocument.h"

#include "support/PictureFiles.h"
#include "support/Pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

using namespace TavoUnitGraphics;

TEST(ViewScale, FitShowsTheWholePictureAndNeverEnlargesIt) {
    const struct {
        QSize canvas, room;
        QSize fitted;
    } cases[] = {
        {{6020, 4037}, {662, 440}, {656, 440}}, // wide: the height decides
        {{4020, 6037}, {662, 440}, {293, 440}}, // tall
        {{8000, 1000}, {662, 440}, {662, 83}},  // a panorama: the width decides
        {{300, 200}, {662, 440}, {300, 200}},   // small: natural size
        {{662, 440}, {662, 440}, {662, 440}},   // exactly the room
        {{60000, 2}, {600, 400}, {600, 1}},     // a panorama fits too; its height keeps a pixel
    };
    for (const auto& c : cases) {
        const double scale = FittedScale(c.canvas, c.room);
        EXPECT_LE(scale, 1.0);
        EXPECT_EQ(ScaledSize(c.canvas, scale), c.fitted) << c.canvas.width() << "x" << c.canvas.height();
    }
}

TEST(ViewScale, StepsRunFromNaturalSizeToTheFittedViewAndBack) {
    const double fitted = 0.11;
    std::vector<int> out, in;
    tViewScale view;
    for (int i = 0; i < 12; ++i) {
        view = ZoomedOut(view, fitted);
        out.push_back(ScalePercent(view.scale));
    }
    EXPECT_EQ(out, (std::vector<int>{75, 50, 33, 25, 17, 13, 11, 11, 11, 11, 11, 11}));
    EXPECT_EQ(view.mode, tViewMode::Fitted);
    for (int i = 0; i < 8; ++i) {
        view = ZoomedIn(view, fitted);
        in.push_back(ScalePercent(view.scale));
    }
    EXPECT_EQ(in, (std::vector<int>{13, 17, 25, 33, 50, 75, 100, 100}));
    EXPECT_EQ(view.mode, tViewMode::Natural);

    // A picture that fits already has no smaller view.
    EXPECT_EQ(ZoomedOut({}, 1.0).mode, tViewMode::Natural);
    // The fitted scale is one of the stops when it falls between two.
    EXPECT_EQ(ZoomedOut({tViewMode::Stepped, 0.5}, 0.4).mode, tViewMode::Fitted);
    EXPECT_EQ(ZoomedIn({tViewMode::Fitted, 0.4}, 0.4).scale, 0.5);
}

// A composed photo with a title below it and a border, as the window holds it.
class ScaledView : public ::testing::Test {
protected:
    ScaledView() : document(look()) {
        document.setTitle(QStringLiteral("Summer at the sea"));
        // A canvas of whole blocks of 2, 3 and 4 pixels each way (the strip's height is the
        // font's), so whole factors have whole blocks.
        document.setPicture(TestPictures::Photo(422, 251), QStringLiteral("p.png"), -1);
        document.layOut();
        const int extra = (12 - document.layout().canvas.height() % 12) % 12;
        document.setPicture(TestPictures::Photo(422, 251 + extra), QStringLiteral("p.png"), -1);
        document.layOut();
        natural = TestPictures::Composed(document.composition(), document.picture())
                      .convertToFormat(QImage::Format_RGB888);
    }
    static tTitleSettings look() {
        tTitleSettings look;
        look.Name = QStringLiteral("Liberation Serif");
        look.Size = 14;
        look.BorderSize = 5;
        look.BorderColor = 0x0000FF;
        return look;
    }
    tTitleDocument document;
    QImage natural;
};

TEST_F(ScaledView, AtWholeFactorsEachPixelIsTheMeanOfItsBlock) {
    ASSERT_EQ(natural.width() % 12, 0);
    ASSERT_EQ(natural.height() % 12, 0);
    for (const int factor : {2, 3, 4}) {
        const QSize size(natural.width() / factor, natural.height() / factor);
        tScaledComposition scaled;
        ASSERT_TRUE(scaled.build(document.composition(), document.picture(), size));
        const QImage& image = scaled.image();
        ASSERT_EQ(image.size(), size);
        int wrong = 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                const int x0 = x * factor, x1 = x0 + factor, y0 = y * factor, y1 = y0 + factor;
                int sum[3] = {};
                for (int yy = y0; yy < y1; ++yy)
                    for (int xx = x0; xx < x1; ++xx)
                        for (int c = 0; c < 3; ++c)
                            sum[c] += natural.constScanLine(yy)[xx * 3 + c];
                const int count = (x1 - x0) * (y1 - y0);
                for (int c = 0; c < 3; ++c)
                    wrong += std::abs(image.constScanLine(y)[x * 3 + c] - (sum[c] + count / 2) / count) >
                             1; // rounding
            }
        EXPECT_EQ(wrong, 0) << "factor " << factor;
    }
}

TEST_F(ScaledView, AnyScaleIsTheNaturalViewSmoothlyScaled) {
    for (const double scale : {0.75, 0.41, 0.13}) {
        const QSize size = ScaledSize(natural.size(), scale);
        tScaledComposition scaled;
        ASSERT_TRUE(scaled.build(document.composition(), document.picture(), size));
        const QImage reference = natural.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                     .convertToFormat(QImage::Format_RGB888);
        // Two filters never agree to the level; they agree on the picture: on the mean, and on
        // all but the sharpest edges (a glyph's stem may fall on one pixel here, two there).
        std::vector<int> differences;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width() * 3; ++x)
                differences.push_back(
                    std::abs(scaled.image().constScanLine(y)[x] - reference.constScanLine(y)[x]));
        std::sort(differences.begin(), differences.end());
        const double mean =
            std::accumulate(differences.begin(), differences.end(), 0.0) / double(differences.size());
        EXPECT_LT(mean, 4.0) << "scale " << scale;
        EXPECT_LT(differences[differences.size() * 99 / 100], 40) << "scale " << scale;
    }
}

TEST_F(ScaledView, TypingMakesTheStripsRowsAgainAsAWholeBuildWould) {
    const QSize size = ScaledSize(natural.size(), 0.3);
    tScaledComposition kept;
    ASSERT_TRUE(kept.build(document.composition(), document.picture(), size));
    const QImage before = kept.image().copy();
    document.setTitle(QStringLiteral("Winter in the hills, 2012"));
    const QRect strip = document.layout().strip;
    ASSERT_TRUE(kept.refresh(document.composition(), document.picture(), strip.top(), strip.bottom() + 1));
    tScaledComposition whole;
    ASSERT_TRUE(whole.build(document.composition(), document.picture(), size));
    EXPECT_EQ(kept.image(), whole.image());
    EXPECT_NE(kept.image(), before) << "the new title did not reach the scaled view";

    // A new layout cannot be refreshed into the old scale.
    document.setBorder(9, 0x00FF00);
    document.layOut();
    EXPECT_FALSE(kept.refresh(document.composition(), document.picture(), 0, 1));
}

// The mean over each scaled pixel's area of the canvas, worked out plainly in double precision.
QImage AreaMean(const QImage& canvas, QSize size) {
    QImage out(size, QImage::Format_RGB888);
    const double ax = double(canvas.width()) / size.width(), ay = double(canvas.height()) / size.height();
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            double sum[3] = {};
            for (int cy = int(y * ay); cy < canvas.height() && cy < (y + 1) * ay; ++cy)
                for (int cx = int(x * ax); cx < canvas.width() && cx < (x + 1) * ax; ++cx) {
                    const double share = (std::min(cx + 1.0, (x + 1) * ax) - std::max(double(cx), x * ax)) *
                                         (std::min(cy + 1.0, (y + 1) * ay) - std::max(double(cy), y * ay));
                    for (int c = 0; c < 3; ++c)
                        sum[c] += share * canvas.constScanLine(cy)[cx * 3 + c];
                }
            for (int c = 0; c < 3; ++c)
                out.scanLine(y)[x * 3 + c] = uchar(std::lround(sum[c] / (ax * ay)));
        }
    return out;
}

TEST(ScaledViewEdges, EachPixelIsTheMeanOfTheAreaItCoversToTheLastRowAndColumn) {
    // No border: the picture's own last column and row are the canvas's.
    tTitleSettings look;
    look.Name = QStringLiteral("Liberation Serif");
    look.Size = 14;
    look.BorderSize = 0;
    for (const QSize picture : {QSize(403, 251), QSize(1, 300), QSize(300, 1), QSize(3000, 2)}) {
        tTitleDocument document(look);
        document.setTitle(QStringLiteral("Edge"));
        document.setPicture(TestPictures::Photo(picture.width(), picture.height()), QStringLiteral("p.png"),
                            -1);
        document.layOut();
        const QImage natural = TestPictures::Composed(document.composition(), document.picture())
                                   .convertToFormat(QImage::Format_RGB888);
        for (const double scale : {0.41, 0.13, 0.02}) {
            const QSize size = ScaledSize(natural.size(), scale);
            tScaledComposition scaled;
            ASSERT_TRUE(scaled.build(document.composition(), document.picture(), size));
            const QImage reference = AreaMean(natural, size);
            int worst = 0;
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width() * 3; ++x)
                    worst = std::max(
                        worst, std::abs(scaled.image().constScanLine(y)[x] - reference.constScanLine(y)[x]));
            EXPECT_LE(worst, 1) << picture.width() << "x" << picture.height() << " at " << scale; // rounding
        }
    }
}

} // namespace
