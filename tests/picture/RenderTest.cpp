/*
 * Checks that the border, the picture and the title strip fall where LayoutTitle puts them and
 * carry the colours of the settings. A test adjusts the fixture's settings, makes the font and
 * layout from them, composes the picture through ComposeTitle and reads the pixels back. The
 * layout used for checking must come from the same settings, font and title as the composition, or
 * the rectangles wouldn't match. The last two tests compare whole images, one with a reference
 * painting and one with rows decoded while they are being read.
 */
#include "picture/PictureSource.h"
#include "picture/road/DecodedRows.h"
#include "picture/road/SavePicture.h"
#include "picture/road/TitleComposition.h"
#include "title/TextMeasure.h"
#include "title/TitleLayout.h"

#include "support/PictureFiles.h"
#include "support/Pictures.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

using namespace TavoUnitGraphics;

// Forces full alpha so that the result compares equal to qRgb, which is opaque.
QRgb at(const QImage& image, int x, int y) {
    return image.pixel(x, y) | 0xFF000000;
}

// Any pixel other than the background counts as ink, including the soft edges of letters. QRect's
// bottom and right lie inside the rectangle, hence the <=; an empty strip has no ink.
bool stripHasInk(const QImage& image, const QRect& strip, QRgb background) {
    for (int y = strip.top(); y <= strip.bottom(); ++y)
        for (int x = strip.left(); x <= strip.right(); ++x)
            if (at(image, x, y) != background)
                return true;
    return false;
}

// GoogleTest builds a new fixture for each test, so changes to the settings don't carry over.
class Rendering : public ::testing::Test {
protected:
    Rendering() {
        settings.BorderSize = 5;
        // Colours are stored with red in the lowest byte, the reverse of qRgb: 0x00FFFF is
        // qRgb(255, 255, 0).
        settings.BorderColor = 0x0000FF; // red
        settings.Background = 0x00FFFF;  // yellow
        settings.Color = 0xFF0000;       // blue
        settings.Name = QStringLiteral("Liberation Serif");
        settings.Size = 14;
        picture = QImage(640, 480, QImage::Format_RGB888);
        picture.fill(qRgb(0, 128, 0));
    }

    // The titled picture as Save writes its rows.
    QImage render(const QString& title) const {
        // Font and layout are made from the settings as they stand at the call, so a test changes
        // them first and renders after.
        const QFont font = TitleFont(settings);
        return TestPictures::Composed(
            ComposeTitle(LayoutTitle(picture.size(), settings, font, title), settings, font, title), picture);
    }

    tTitleSettings settings;
    QImage picture;
};

TEST_F(Rendering, BorderPictureAndStripFallWhereTheLayoutSays) {
    // 0 puts the strip above the picture, 1 below it.
    for (std::uint8_t location : {0, 1}) {
        settings.Location = location;
        const QFont font = TitleFont(settings);
        const tTitleLayout layout = LayoutTitle(picture.size(), settings, font, QStringLiteral("Sea"));
        const QImage out = render(QStringLiteral("Sea"));
        ASSERT_EQ(out.size(), layout.canvas);
        ASSERT_EQ(out.format(), QImage::Format_RGB888);
        const QRgb red = qRgb(255, 0, 0), yellow = qRgb(255, 255, 0), green = qRgb(0, 128, 0);
        // Sorts the whole canvas into picture, strip and border. The assertions stop at the first
        // wrong pixel, as a shifted layout would otherwise report thousands.
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x) {
                const QPoint p(x, y);
                if (layout.picture.contains(p)) {
                    ASSERT_EQ(at(out, x, y), green) << x << "," << y;
                } else if (!layout.strip.contains(p)) {
                    ASSERT_EQ(at(out, x, y), red) << x << "," << y;
                }
            }
        // The strip is yellow where the title is not, and the title is there.
        EXPECT_EQ(at(out, layout.strip.right(), layout.strip.top()), yellow);
        EXPECT_TRUE(stripHasInk(out, layout.strip, yellow));
    }
}

TEST_F(Rendering, TitleTakesItsColourAndStaysInsideTheStrip) {
    settings.Alignment = 0;
    const QString title(300, QLatin1Char('W')); // far wider than the picture
    const QImage out = render(title);
    const QFont font = TitleFont(settings);
    const tTitleLayout layout = LayoutTitle(picture.size(), settings, font, title);
    // The strip is yellow, with red 255 and blue 0, and full ink is the opposite. Smoothed edges
    // mix the two, so limits are used rather than an exact colour.
    bool blue = false;
    for (int y = layout.strip.top(); y <= layout.strip.bottom(); ++y)
        for (int x = layout.strip.left(); x <= layout.strip.right(); ++x)
            blue = blue || (qBlue(at(out, x, y)) > 200 && qRed(at(out, x, y)) < 60);
    EXPECT_TRUE(blue);
    // Cut at the strip's right edge: ink reaches the last column, the border beyond stays red.
    bool inkAtEdge = false;
    for (int y = layout.strip.top(); y <= layout.strip.bottom(); ++y)
        inkAtEdge = inkAtEdge || at(out, layout.strip.right(), y) != qRgb(255, 255, 0);
    EXPECT_TRUE(inkAtEdge);
    // With a border of 5 the column right of the strip belongs to the border, and a title that
    // isn't clipped would spill into it.
    for (int y = layout.strip.top(); y <= layout.strip.bottom(); ++y)
        EXPECT_EQ(at(out, layout.strip.right() + 1, y), qRgb(255, 0, 0));
}

TEST_F(Rendering, AlignmentPlacesTheTitleInTheStrip) {
    const QString title = QStringLiteral("Summer");
    int margins[3][2] = {};
    for (int alignment : {0, 1, 2}) {
        settings.Alignment = alignment;
        const QFont font = TitleFont(settings);
        const tTitleLayout layout = LayoutTitle(picture.size(), settings, font, title);
        const QImage out = render(title);
        // -1 stands for no ink found, which the assertion below turns into a failure before any
        // margin is worked out.
        int first = -1, last = -1;
        // Columns are the outer loop, so the first one with ink sets first and later ones keep
        // moving last. One inked pixel settles a column, hence the break.
        for (int x = layout.strip.left(); x <= layout.strip.right(); ++x)
            for (int y = layout.strip.top(); y <= layout.strip.bottom(); ++y)
                if (at(out, x, y) != qRgb(255, 255, 0)) {
                    if (first < 0)
                        first = x;
                    last = x;
                    break;
                }
        ASSERT_GE(first, 0) << alignment;
        margins[alignment][0] = first - layout.strip.left();
        margins[alignment][1] = layout.strip.right() - last;
    }
    EXPECT_LE(margins[0][0], 3);                  // left: from the left edge
    EXPECT_LE(margins[1][1], 3);                  // right: up to the right edge
    EXPECT_NEAR(margins[2][0], margins[2][1], 4); // centre: even margins
    // Even margins alone would also fit a title as wide as the strip; this shows there is free
    // space on both sides.
    EXPECT_GT(margins[2][0], 100);
}

// Qt's text drawing can take an ampersand as a shortcut mark and swallow it. The strip laid out
// for it also serves the empty title, which must leave the background untouched.
TEST_F(Rendering, AmpersandIsDrawnAsItself) {
    const QFont font = TitleFont(settings);
    const tTitleLayout layout = LayoutTitle(picture.size(), settings, font, QStringLiteral("&"));
    EXPECT_TRUE(stripHasInk(render(QStringLiteral("&")), layout.strip, qRgb(255, 255, 0)));
    EXPECT_FALSE(stripHasInk(render(QString()), layout.strip, qRgb(255, 255, 0))); // empty: plain strip
}

TEST_F(Rendering, TheCompositionIsThePicturePaintedByHandAroundItsTitle) {
    for (std::uint8_t location : {0, 1})
        for (std::int32_t alignment : {0, 1, 2}) {
            settings.Location = location;
            settings.Alignment = alignment;
            const QString title = QStringLiteral("Holiday & friends");
            const QFont font = TitleFont(settings);
            // The odd width leaves rows of 963 bytes, which QImage pads to 964, so code that takes
            // rows as tightly packed would show up here.
            const QImage photo = TestPictures::Photo(321, 77);
            const tTitleLayout layout = LayoutTitle(photo.size(), settings, font, title);
            EXPECT_EQ(TestPictures::Composed(ComposeTitle(layout, settings, font, title), photo),
                      TestPictures::ReferenceTitled(photo, layout, settings, font, title))
                << int(location) << " " << alignment;
        }
}

TEST_F(Rendering, RowsDecodedAsTheWriterGoesGiveTheSameBytesAsThePictureInMemory) {
    TempFolder folder;
    const QImage photo = TestPictures::Photo(123, 77);
    const QString path = folder.path(QStringLiteral("photo.png"));
    TestPictures::SaveAs(photo, stPng, tImageParams{}, path);

    const QFont font = TitleFont(settings);
    const QString title = QStringLiteral("Holiday & friends");
    const tTitleComposition composition =
        ComposeTitle(LayoutTitle(photo.size(), settings, font, title), settings, font, title);
    // The composed feed keeps reading from this object through a pointer, so it must be declared
    // first and outlive the feed.
    tDecodedRows decoded(PictureSource::open(path), 1);
    tComposedFeed rows(composition, &decoded);
    const QImage direct = TestPictures::RowsOf(rows);
    rows.endWriting();
    // PNG loses nothing and both sides read the same file, so exact equality can be asked for.
    EXPECT_EQ(direct, TestPictures::Composed(composition, LoadPicture(path)));
}

} // namespace
