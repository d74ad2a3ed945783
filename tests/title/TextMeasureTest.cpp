#include "title/TextMeasure.h"
#include "title/TitleLayout.h"

#include <gtest/gtest.h>

namespace {

using TavoUnit::AlignedTextLeft;
using TavoUnit::ShortenPath;
using TavoUnit::TextWidthOf;

QFont statusFont() {
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPixelSize(15);
    return font;
}

// As the room shrinks the path loses its folders from the left, then its root, then the dots,
// and never its file name.
void expectSteps(const QString& path, const QStringList& steps) {
    const QFont font = statusFont();
    EXPECT_EQ(ShortenPath(path, font, TextWidthOf(path, font)), path);
    for (int i = 0; i < steps.size(); ++i) {
        // Just enough room for this step, and one pixel less than the step before needs.
        const int room = TextWidthOf(steps[i], font);
        EXPECT_EQ(ShortenPath(path, font, room), steps[i]) << "room " << room;
    }
    EXPECT_EQ(ShortenPath(path, font, 1), steps.last());
    EXPECT_EQ(ShortenPath(path, font, -5), steps.last());
}

TEST(ShortenPath, DrivePathFolderByFolder) {
    expectSteps(QStringLiteral("C:\\Photos\\2011\\Summer\\sea.jpg"),
                {QStringLiteral("C:\\...\\2011\\Summer\\sea.jpg"), QStringLiteral("C:\\...\\Summer\\sea.jpg"),
                 QStringLiteral("C:\\...\\sea.jpg"), QStringLiteral("...\\sea.jpg"),
                 QStringLiteral("sea.jpg")});
}

TEST(ShortenPath, AbsoluteLinuxPath) {
    expectSteps(QStringLiteral("/home/anna/Photos/2011/sea.jpg"),
                {QStringLiteral("/.../anna/Photos/2011/sea.jpg"), QStringLiteral("/.../Photos/2011/sea.jpg"),
                 QStringLiteral("/.../2011/sea.jpg"), QStringLiteral("/.../sea.jpg"),
                 QStringLiteral(".../sea.jpg"), QStringLiteral("sea.jpg")});
}

TEST(ShortenPath, AFileNameAloneNeverShortens) {
    const QFont font = statusFont();
    EXPECT_EQ(ShortenPath(QStringLiteral("a-very-long-file-name.jpg"), font, 3),
              QStringLiteral("a-very-long-file-name.jpg"));
    EXPECT_EQ(ShortenPath(QString(), font, 0), QString());
}

// A path of thousands of folders (one handed over by another program, say) is shortened with a
// few measurements, not one of the whole path for every folder: the characters measured stay
// within a small multiple of the path's length times its folders' logarithm.
TEST(ShortenPath, AVeryDeepPathIsMeasuredAFewTimes) {
    for (const int folders : {1, 2, 3, 7, 100, 30000}) {
        SCOPED_TRACE(folders);
        QString path;
        for (int i = 0; i < folders; ++i)
            path += QStringLiteral("/d%1").arg(i % 10);
        path += QStringLiteral("/sea.jpg");
        qint64 measuredCharacters = 0;
        const auto widthOf = [&](const QString& text) {
            measuredCharacters += text.size();
            return int(text.size()) * 7; // a fixed-pitch face, 7 pixels a character
        };
        // Room for the root, the dots and the last five folders, as the old way found it.
        const QString expected = folders > 5 ? QStringLiteral("/...") + path.right(5 * 3 + 8) : path;
        const int room = int(expected.size()) * 7;
        EXPECT_EQ(ShortenPath(path, widthOf, room), expected);
        int logarithm = 1;
        while ((1 << logarithm) < folders)
            ++logarithm;
        EXPECT_LE(measuredCharacters, qint64(path.size()) * (logarithm + 3));
    }
}

TEST(AlignedTextLeft, LeftRightAndCentreRoundTowardZero) {
    const QFont font = statusFont();
    const QString text = QStringLiteral("Summer at the sea");
    const int w = TextWidthOf(text, font);
    EXPECT_EQ(AlignedTextLeft(text, 0, w + 201, font), 0);
    EXPECT_EQ(AlignedTextLeft(text, 1, w + 201, font), 201);
    EXPECT_EQ(AlignedTextLeft(text, 2, w + 201, font), 100);
    EXPECT_EQ(AlignedTextLeft(text, 2, w + 7, font), 3);
    EXPECT_EQ(AlignedTextLeft(text, 2, w - 7, font), -3); // toward zero, not down
    EXPECT_EQ(AlignedTextLeft(text, 1, w - 7, font), -7);
    EXPECT_EQ(AlignedTextLeft(text, 258, w + 8, font), 4); // compared as a byte: 258 is centre
    EXPECT_EQ(AlignedTextLeft(text, 7, w + 8, font), 0);   // unknown alignments stay left
}

TEST(TextWidthOf, MeasuresAmpersandsAndTabsLiterally) {
    const QFont font = statusFont();
    EXPECT_GT(TextWidthOf(QStringLiteral("&"), font), 0);
    // The ampersand takes its own room (kerning may move the sum by a pixel).
    EXPECT_NEAR(TextWidthOf(QStringLiteral("A&B"), font),
                TextWidthOf(QStringLiteral("A"), font) + TextWidthOf(QStringLiteral("&"), font) +
                    TextWidthOf(QStringLiteral("B"), font),
                1);
    EXPECT_EQ(TextWidthOf(QString(), font), 0);
}

} // namespace
