// The title document as a model, without a window: what it tells its views and when its
// composition follows the look.
#include "picture/document/TitleDocument.h"
#include "title/TitleChoosers.h"

#include "support/PictureFiles.h"
#include "support/Pictures.h"

#include <QSignalSpy>

#include <functional>

#include <gtest/gtest.h>

namespace {

// The starting look of these tests. Fields not set here keep the defaults of tTitleSettings.
tTitleSettings Look() {
    tTitleSettings look;
    look.Name = QStringLiteral("Liberation Serif");
    look.Size = 14;
    look.BorderSize = 6;
    look.BorderColor = 0x0000FF;
    return look;
}

TEST(TitleDocument, TypingRedrawsTheStripOnlyAndALookChangeLaysItselfOut) {
    tTitleDocument document(Look());
    document.setPicture(TestPictures::Photo(200, 100), QStringLiteral("p.png"), -1);
    // The border of 6 counts on both sides, so the canvas is 12 wider than the picture.
    EXPECT_EQ(document.layout().canvas.width(), 200 + 12); // laid out as it came
    EXPECT_FALSE(document.modified());
    // The spies are attached after the picture is set, so the signals of that first layout don't
    // enter the counts.
    QSignalSpy strip(&document, &tTitleDocument::stripChanged);
    QSignalSpy layout(&document, &tTitleDocument::layoutChanged);
    QSignalSpy look(&document, &tTitleDocument::lookChanged);

    const tTitleLayout before = document.layout();
    document.setTitle(QStringLiteral("Sea"));
    EXPECT_EQ(strip.count(), 1);
    EXPECT_EQ(layout.count(), 0);
    EXPECT_EQ(look.count(), 0);
    EXPECT_EQ(document.layout().canvas, before.canvas); // the strip keeps its height and place
    EXPECT_TRUE(document.modified());

    // What stays in the strip redraws it; the rest lays the document out. Each is an edit.
    struct tChange {
        const char* name;
        std::function<void()> make;
        int layouts;
    };
    // The changes build on one another in one document, and the last column is the number of
    // layoutChanged signals expected.
    const tChange changes[] = {
        {"alignment", [&] { document.setAlignment(2); }, 0},
        {"background", [&] { document.setBackground(0x00FF00); }, 0},
        {"place", [&] { document.setLocation(0); }, 1},
        {"font",
         [&] {
             document.setTitleFont(tTitleFont{QStringLiteral("DejaVu Sans"), 20, {}, 0});
         },
         1},
    };
    for (const tChange& change : changes) {
        SCOPED_TRACE(change.name);
        // Clearing the flag makes each change prove that it marks the document by itself. The
        // spies are cleared afterwards, so anything this call emits isn't counted.
        document.setModified(false);
        strip.clear();
        layout.clear();
        look.clear();
        change.make();
        EXPECT_TRUE(document.modified());
        EXPECT_EQ(look.count(), 1);
        EXPECT_EQ(layout.count(), change.layouts);
        // Exactly one of the two signals is due: alignment gives 0 layouts and 1 strip, the font 1
        // layout and 0 strips.
        EXPECT_EQ(strip.count(), 1 - change.layouts);
    }

    // A border change shows at once.
    layout.clear();
    // No layOut call follows: the setter alone must bring the canvas to 200 + 2 * 20 = 240 and the
    // composition to the new colour.
    document.setBorder(20, 0x00FF00);
    EXPECT_EQ(document.look().BorderSize, 20);
    EXPECT_EQ(layout.count(), 1);
    EXPECT_EQ(document.layout().border, 20);
    EXPECT_EQ(document.layout().canvas.width(), 200 + 40);
    const QImage composed = TestPictures::Composed(document.composition(), document.picture());
    EXPECT_EQ(composed.pixel(0, 0), qRgb(0, 255, 0));
}

// The reference is painted from the local look, not from the document's, so a setting lost or
// altered inside the document would show as a difference.
TEST(TitleDocument, TheCompositionIsTheLookAndTitlePaintedByHand) {
    tTitleSettings look = Look();
    look.Location = 0;
    look.Alignment = 1;
    tTitleDocument document(look);
    const QImage picture = TestPictures::Photo(160, 90);
    document.setPicture(picture, QStringLiteral("p.png"), -1);
    document.setTitle(QStringLiteral("Right & above"));
    document.layOut();
    EXPECT_EQ(TestPictures::Composed(document.composition(), document.picture()),
              TestPictures::ReferenceTitled(picture, document.layout(), look, TitleFont(look),
                                            QStringLiteral("Right & above")));
}

TEST(TitleDocument, ResetBringsTheFirstStartsLookBack) {
    tTitleDocument document(Look());
    document.setTitleFont(
        tTitleFont{QStringLiteral("DejaVu Sans"), 30, {true, false, false, false}, 0x123456});
    EXPECT_EQ(document.look().Size, 30);
    document.resetLook();
    // The reset goes to default settings, not to the look handed to the constructor. Comparing the
    // whole structure also covers the font name, style and colour changed above.
    EXPECT_EQ(document.look(), tTitleSettings{});
}

} // namespace
