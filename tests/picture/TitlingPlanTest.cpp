// The titling plan: every road to a titled file goes through it, and what it writes is the one
// composition whichever source the plan was made from.
#include "picture/road/TitlingPlan.h"

#include "picture/PictureErrors.h"
#include "picture/codecs/CanvasLimits.h"
#include "picture/codecs/CodecTable.h"
#include "picture/document/TitleDocument.h"
#include "picture/lossless/BlockCopier.h"

#include "support/PictureFiles.h"
#include "support/Pictures.h"
#include "support/TempFolder.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace TavoUnitGraphics;

// Makes titling plans from a picture in memory, a file and a stream, and compares what they write
// byte for byte. Look and RequestFor give the window's document and the requests the same look and
// title, so a difference in bytes can only come from the way a plan was made. This helper writes a
// plan into a fresh buffer and returns the bytes; writing uses the plan up, so a test calls it
// once for each plan and keeps the result. The canvas limit tests write nothing: they expect the
// exception from the constructor.
QByteArray Written(tTitlingPlan& plan) {
    QBuffer out;
    EXPECT_TRUE(out.open(QIODevice::ReadWrite));
    plan.write(out);
    return out.data();
}

tTitleSettings Look() {
    tTitleSettings look;
    look.Name = QStringLiteral("Liberation Sans");
    look.Location = 1;
    look.BorderSize = 5;
    look.BorderColor = 0x2040A0;
    return look;
}

// The title must stay the same text as the one the first test gives its document, or the two
// compositions differ. Lossless is left at its default; the test that needs it sets it.
tTitlingRequest RequestFor(std::uint8_t type) {
    tTitlingRequest request;
    request.look = Look();
    request.title = QStringLiteral("Summer at the sea");
    request.saveType = type;
    request.params.JPG_Quality = 85;
    request.params.PNG_Level = 6;
    return request;
}

TEST(TitlingPlan, TheWindowsPictureAFileAndAStreamMakeTheSameFile) {
    TempFolder folder;
    const QImage photo = TestPictures::Photo(90, 61).convertToFormat(QImage::Format_RGB888);
    const QString input = folder.path(QStringLiteral("photo.png"));
    // PNG is lossless, so the file and the stream decode to the very pixels the window holds, and
    // even the JPEGs made from them can be compared byte for byte.
    TestPictures::SaveAs(photo, stPng, tImageParams{}, input);
    // The window's document, laid out for the same look and title.
    tTitleDocument document(Look());
    document.setPicture(photo, input, -1);
    document.setTitle(QStringLiteral("Summer at the sea"));
    document.layOut();
    // The document is laid out once and serves all four types, while the plans are made anew for
    // each type.
    for (std::uint8_t type : {stGif, stJpeg, stBmp, stPng}) {
        SCOPED_TRACE(int(type));
        const tTitlingRequest request = RequestFor(type);
        tTitlingPlan window(document.picture(), document.composition(), type, request.params);
        tTitlingPlan file(tPictureInput::File(input), request);
        tTitlingPlan stream(tPictureInput::Stream(folder.read(QStringLiteral("photo.png"))), request);
        EXPECT_EQ(file.layout().canvas, window.layout().canvas);
        // The photo is 61 high and two borders of 5 make 71; a canvas higher than that has room
        // for the title too.
        EXPECT_GT(window.layout().canvas.height(), photo.height() + 10); // border and strip
        const QByteArray written = Written(window);
        // Three plans could agree on the wrong format, so the type is also checked from the
        // signature.
        EXPECT_EQ(FormatOfSignature(written.left(64)), CodecOfSaveType(type)->format);
        EXPECT_EQ(Written(file), written);
        EXPECT_EQ(Written(stream), written);
    }
}

TEST(TitlingPlan, LosslessCopiesTheJpegsBlocksOnTheLayoutMovedOntoItsGrid) {
    tImageParams quality;
    quality.JPG_Quality = 90;
    const QByteArray jpeg = TestPictures::BytesAs(TestPictures::Photo(100, 70), stJpeg, quality);
    tTitlingRequest request = RequestFor(stJpeg);
    request.lossless = true;
    tTitlingPlan plan(tPictureInput::Stream(jpeg), request);

    // The block copier by hand, on the layout moved onto the grid.
    const tJpegBlocks copier(jpeg);
    const QFont font = TitleFont(request.look);
    const std::optional<tTitleLayout> onGrid = LosslessLayout(
        LayoutTitle(copier.size(), request.look, font, request.title), copier.mcu(), copier.lead());
    ASSERT_TRUE(onGrid);
    EXPECT_EQ(plan.layout().canvas, onGrid->canvas);
    // A border of 0 would pass this as well, which the next check rules out. With blocks 16 wide,
    // for example, the 5 asked for has to become 16 or a further multiple.
    EXPECT_EQ(plan.layout().border % copier.mcu().width, 0);
    EXPECT_GT(plan.layout().border, request.look.BorderSize - 1); // grown to the grid, never shrunk
    QBuffer expected;
    ASSERT_TRUE(expected.open(QIODevice::ReadWrite));
    WriteCopyingBlocks(copier, ComposeTitle(*onGrid, request.look, font, request.title), expected, {});
    // Equal bytes show that the plan took the same steps as above, and that its blocks were copied
    // and not encoded again.
    EXPECT_EQ(Written(plan), expected.data());

    // Only a JPEG has blocks to copy.
    const QByteArray png = TestPictures::BytesAs(TestPictures::Photo(100, 70), stPng);
    EXPECT_THROW(tTitlingPlan(tPictureInput::Stream(png), request), NotAPicture);
}

// Each type's limits, through the plan: refused as it is made, before anything is decoded or
// written, with the type's own reason.
TEST(TitlingPlan, EachTypesCanvasLimitIsCheckedAsThePlanIsMade) {
    // The sides are 64-bit because 0x80000000 is one more than an int holds. The refusal is a part
    // of the message, enough to tell one limit from another.
    struct tCase {
        std::uint8_t type;
        qint64 width, height;
        const char* refusal; // empty: made
    };
    // The area cases keep each side within its limit. A GIF of 40000 x 30000 has 1,200,000,000
    // pixels, over 1 GiB (1,073,741,824) even at one byte each. A 24-bit BMP of 40000 x 36000
    // needs 4,320,000,000 bytes, over 4 GiB (4,294,967,296), while 30000 x 30000 needs
    // 2,700,000,000 and fits. PNG takes the size BMP refuses.
    const tCase cases[] = {
        {stGif, 65535, 100, ""},
        {stGif, 65536, 100, "exceeds GIF's 65535"},
        {stGif, 40000, 30000, "exceeds the 1 GiB a GIF is made in"},
        {stJpeg, 65500, 65500, ""},
        {stJpeg, 100, 65501, "exceeds JPEG's 65500"},
        {stBmp, 30000, 30000, ""},
        {stBmp, 40000, 36000, "exceeds BMP's 4 GiB file"},
        {stBmp, 0x80000000LL, 1, "exceeds BMP's 2147483647"},
        {stPng, 40000, 36000, ""},
        {stPng, 1, 0x80000000LL, "exceeds PNG's 2147483647"},
        {stPng, 0, 10, "is no picture PNG can hold"},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(QStringLiteral("type %1, %2 x %3").arg(c.type).arg(c.width).arg(c.height).toStdString());
        // Only the canvas measures are set and the picture is a null image, so the largest cases
        // cost no memory and the outcome rests on the measures and the type.
        tTitleComposition composition;
        composition.layout.canvasWidth = c.width;
        composition.layout.canvasHeight = c.height;
        // An empty text starts with its closing zero, which marks the sizes that must be accepted.
        if (!*c.refusal) {
            EXPECT_NO_THROW(tTitlingPlan(QImage(), composition, c.type, tImageParams{}));
            continue;
        }
        try {
            tTitlingPlan(QImage(), composition, c.type, tImageParams{});
            ADD_FAILURE() << "made";
        } catch (const CanvasTooLarge& e) {
            // The text matters as much as the exception: a GIF 65536 wide has to be refused for
            // its side, not for its area.
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QLatin1String(c.refusal))) << e.what();
        }
    }
}

// A file's canvas is refused as the plan is made: its picture is decoded only when the plan is
// written.
TEST(TitlingPlan, AFilesCanvasIsRefusedBeforeItsPictureIsDecoded) {
    TempFolder folder;
    const QString input = folder.path(QStringLiteral("tall.png"));
    // 65530 is over JPEG's 65500 by itself. It is within GIF's 65535 until the two borders of 5
    // make it at least 65540, so GIF is refused for the canvas and not for the picture.
    TestPictures::SaveAs(TestPictures::Flat(2, 65530), stPng, tImageParams{}, input);
    for (std::uint8_t type : {stJpeg, stGif}) {
        tTitlingRequest request = RequestFor(type);
        try {
            tTitlingPlan plan(tPictureInput::File(input), request);
            ADD_FAILURE() << "made for type " << int(type);
        } catch (const CanvasTooLarge& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QLatin1String("exceeds"))) << e.what();
        }
    }
    // The same file and look are accepted here, so the refusals above came from the save type
    // alone.
    tTitlingPlan png(tPictureInput::File(input), RequestFor(stPng)); // PNG holds it
    EXPECT_GT(png.layout().canvas.height(), 65500);
}

TEST(TitlingPlan, APlanIsWrittenOnce) {
    TempFolder folder;
    const QString input = folder.path(QStringLiteral("photo.bmp"));
    TestPictures::SaveAs(TestPictures::Photo(30, 20), stBmp, tImageParams{}, input);
    tTitlingPlan plan(tPictureInput::File(input), RequestFor(stPng));
    EXPECT_FALSE(Written(plan).isEmpty());
    // A fresh, open buffer leaves the used plan as the only cause for the throw.
    QBuffer again;
    ASSERT_TRUE(again.open(QIODevice::ReadWrite));
    EXPECT_THROW(plan.write(again), std::logic_error); // its picture was decoded into the first
}

} // namespace
