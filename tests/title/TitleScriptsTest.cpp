// Titles in the world's scripts: every character drawn from some font (no missing-glyph boxes),
// joined and ordered as the script wants, and aligned by the one rule whatever the direction.
#include "picture/document/TitleDocument.h"
#include "title/TitleLayout.h"

#include "support/PictureFiles.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace {

struct ScriptTitle {
    const char* name;
    const char* text;
};

const ScriptTitle kTitles[] = {
    {"Arabic", "مرحبا بالعالم"},         {"Hebrew", "שלום עולם"},    {"Chinese", "你好，世界"},
    {"Japanese", "こんにちは世界"},      {"Russian", "Привет, мир"}, {"Emoji", "Summer 😀🌊"},
    {"Mixed", "Тель-Авив תל אביב 2012"},
};

// The glyphs the title is drawn with: the title font, or the fallback fonts Qt takes for what it
// lacks. Glyph 0 is the font's missing-glyph box.
std::vector<quint32> glyphsOf(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    std::vector<quint32> glyphs;
    for (const QGlyphRun& run : layout.glyphRuns())
        for (const quint32 glyph : run.glyphIndexes())
            glyphs.push_back(glyph);
    return glyphs;
}

tTitleSettings look() {
    tTitleSettings s;
    s.Name = QStringLiteral("Liberation Sans");
    s.Size = 16;
    s.BorderSize = 4;
    s.Background = clWhite;
    s.Color = clBlack;
    return s;
}

TEST(TitleScripts, NoCharacterIsDrawnAsAMissingGlyphBox) {
    const QFont font = TitleFont(look());
    // The check itself: a character no font has (an unassigned code point) is found.
    const std::vector<quint32> unassigned = glyphsOf(QStringLiteral("a\u0378b"), font);
    EXPECT_NE(std::find(unassigned.begin(), unassigned.end(), 0u), unassigned.end())
        << "the check would not see a missing glyph";
    for (const ScriptTitle& t : kTitles) {
        const std::vector<quint32> glyphs = glyphsOf(QString::fromUtf8(t.text), font);
        EXPECT_FALSE(glyphs.empty()) << t.name;
        EXPECT_EQ(std::find(glyphs.begin(), glyphs.end(), 0u), glyphs.end())
            << t.name << ": a character has no font here (scripts/setup installs the fonts)";
    }
}

TEST(TitleScripts, ArabicIsJoined) {
    // Joined letters take their connected forms: the shaped word is narrower than its letters
    // set one by one in their isolated forms.
    const QFont font = TitleFont(look());
    const QString word = QStringLiteral("بالعالم");
    qreal isolated = 0;
    for (const QChar c : word)
        isolated += QFontMetricsF(font).horizontalAdvance(c);
    EXPECT_LT(QFontMetricsF(font).horizontalAdvance(word), isolated * 0.95);
}

// The columns the title's ink covers in the strip of a composed picture.
std::pair<int, int> inkColumns(const QImage& composed, const QRect& strip) {
    int left = strip.right() + 1, right = strip.left() - 1;
    for (int y = strip.top(); y <= strip.bottom(); ++y)
        for (int x = strip.left(); x <= strip.right(); ++x)
            if (qGray(composed.pixel(x, y)) < 160) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return {left, right};
}

TEST(TitleScripts, DevanagariClustersAreShaped) {
    // "क्ष" is a conjunct: shaped, its three characters become fewer glyphs than characters.
    const QFont font = TitleFont(look());
    const QString conjunct = QStringLiteral("क्ष");
    EXPECT_LT(glyphsOf(conjunct, font).size(), std::size_t(conjunct.size()));
}

TEST(TitleScripts, RightToLeftTitlesAreAlignedByTheSameRule) {
    for (const char* text : {"שלום עולם", "مرحبا بالعالم", "Привет, мир"}) {
        for (const std::int32_t alignment : {0, 1, 2}) { // left, right, centre
            tTitleSettings settings = look();
            settings.Alignment = alignment;
            tTitleDocument document(settings);
            QImage picture(400, 60, QImage::Format_RGB888);
            picture.fill(Qt::white);
            document.setPicture(picture, QStringLiteral("p.png"), -1);
            document.setTitle(QString::fromUtf8(text));
            document.layOut();
            const tTitleLayout& layout = document.layout();
            const QImage composed = TestPictures::Composed(document.composition(), document.picture());
            const auto [left, right] = inkColumns(composed, layout.strip);
            ASSERT_LE(left, right) << text << ": no ink in the strip";
            // The ink lies where the rule puts the text's advance, give or take its side bearings.
            const int start = layout.strip.left() + layout.textLeft;
            const int end = start + layout.titleWidth;
            EXPECT_NEAR(left, start, 3) << text << " aligned " << alignment;
            EXPECT_NEAR(right, end - 1, 3) << text << " aligned " << alignment;
        }
    }
}

} // namespace
