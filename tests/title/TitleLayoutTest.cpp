/*
 * Checks how a canvas is laid out around a picture, its title strip and its border, and how title
 * settings become a font and a colour. The layout tests first search for a font with a known line
 * height, then pass it to LayoutTitle with a picture size and a title, and compare the result with
 * numbers worked out by hand. Fixing the line height first keeps those numbers independent of the
 * screen resolution.
 */
#include "title/TitleLayout.h"
#include "title/TextMeasure.h"

#include <gtest/gtest.h>

namespace {

// A title font whose line is exactly 16 pixels high, as in the worked example.
QFont fontWithLineHeight(int height) {
    tTitleSettings settings;
    settings.Name = QStringLiteral("Liberation Serif");
    for (int size = 1; size < 60; ++size) {
        settings.Size = size;
        const QFont font = TitleFont(settings);
        if (TavoUnit::LineHeightOf(font) == height)
            return font;
    }
    QFont font = TitleFont(settings);
    // Point sizes can skip the wanted height, so whole pixel sizes are tried next on the same
    // font.
    for (int pixels = 1; pixels < 80; ++pixels) {
        font.setPixelSize(pixels);
        if (TavoUnit::LineHeightOf(font) == height)
            return font;
    }
    // ADD_FAILURE marks the test failed without leaving it, so a font must still be returned.
    ADD_FAILURE() << "no font with a " << height << "-pixel line";
    return font;
}

struct GeometryCase {
    const char* name;
    int border;
    int location; // 0 above, 1 below
    QSize canvas;
    QRect picture;
    QRect strip;
};

class Geometry : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(Geometry, OfThe640x480Picture) {
    const GeometryCase& c = GetParam();
    const QFont font = fontWithLineHeight(16);
    tTitleSettings s;
    s.BorderSize = c.border;
    s.Location = std::uint8_t(c.location);
    const tTitleLayout layout = LayoutTitle(QSize(640, 480), s, font, QStringLiteral("Sea"));
    EXPECT_EQ(layout.lineHeight, 16);
    // With border 5 the canvas is 640 + 2 * 5 = 650 wide and 480 + 16 + 2 * 5 = 506 high.
    EXPECT_EQ(layout.canvas, c.canvas);
    EXPECT_EQ(layout.picture, c.picture);
    EXPECT_EQ(layout.strip, c.strip);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, Geometry, ::testing::Values(
    GeometryCase{"BelowBorder5", 5, 1, {650, 506}, {5, 5, 640, 480},  {5, 485, 640, 16}},
    GeometryCase{"AboveBorder5", 5, 0, {650, 506}, {5, 21, 640, 480}, {5, 5, 640, 16}},
    GeometryCase{"BelowNoBorder", 0, 1, {640, 496}, {0, 0, 640, 480}, {0, 480, 640, 16}},
    GeometryCase{"AboveNoBorder", 0, 0, {640, 496}, {0, 16, 640, 480}, {0, 0, 640, 16}},
    GeometryCase{"Border127", 127, 1, {894, 750}, {127, 127, 640, 480}, {127, 607, 640, 16}},
    GeometryCase{"NegativeBorderDrawsNone", -3, 1, {640, 496}, {0, 0, 640, 480}, {0, 480, 640, 16}}
), [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(Geometry, EmptyTitleStillGetsALineHighStrip) {
    const QFont font = fontWithLineHeight(16);
    const tTitleLayout empty = LayoutTitle(QSize(100, 50), tTitleSettings{}, font, QString());
    EXPECT_EQ(empty.lineHeight, 16);
    EXPECT_EQ(empty.canvas, QSize(110, 76));
    // An empty title is measured as a single space.
    EXPECT_EQ(empty.titleWidth, TavoUnit::TextWidthOf(QStringLiteral(" "), font));
}

TEST(Geometry, TitleWiderThanThePictureKeepsTheStripAsWideAsThePicture) {
    const QFont font = fontWithLineHeight(16);
    const QString title(200, QLatin1Char('W'));
    const int width = TavoUnit::TextWidthOf(title, font);
    tTitleSettings s;
    for (int alignment : {0, 1, 2}) {
        s.Alignment = alignment;
        const tTitleLayout layout = LayoutTitle(QSize(64, 48), s, font, title);
        EXPECT_EQ(layout.strip.width(), 64);
        EXPECT_EQ(layout.titleWidth, width);
        // A title wider than the strip gives a negative start: at 2064 pixels, right alignment
        // gives -2000 and centring -1000.
        const int expected = alignment == 0 ? 0 : alignment == 1 ? 64 - width : (64 - width) / 2;
        EXPECT_EQ(layout.textLeft, expected) << alignment;
        EXPECT_LE(layout.textLeft, 0);
    }
}

TEST(TitleFont, FollowsTheSettings) {
    tTitleSettings s;
    s.Name = QStringLiteral("DejaVu Sans");
    s.Size = 20;
    s.Style = {true, false, true, true};
    const QFont font = TitleFont(s);
    EXPECT_EQ(font.family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(font.pointSize(), 20);
    EXPECT_TRUE(font.bold());
    EXPECT_FALSE(font.italic());
    EXPECT_TRUE(font.underline());
    EXPECT_TRUE(font.strikeOut());
    EXPECT_EQ(ColorToRgb(0x0000FF), qRgb(255, 0, 0)); // red in the low byte
    // The low byte 0x20 is red, 0x40 green and the high byte 0x80 blue, the reverse of qRgb's
    // order.
    EXPECT_EQ(ColorToRgb(0x804020), qRgb(0x20, 0x40, 0x80));
}

} // namespace
