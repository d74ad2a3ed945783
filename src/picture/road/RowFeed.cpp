/*
 * Serves a writer rows from a bitmap, or rows composed with border and strip around another feed,
 * to which the writer's signals are passed on.
 */
#include "picture/road/RowFeed.h"

#include <cstring>

namespace TavoUnitGraphics {

// Only a reference is kept, so the image must outlive the feed.
tImageFeed::tImageFeed(const QImage& rgb) : rgb_(rgb) {
    Q_ASSERT(rgb.format() == QImage::Format_RGB888);
}

bool tImageFeed::copyRow(int y, uchar* out) {
    std::memcpy(out, rgb_.constScanLine(y), std::size_t(rgb_.width()) * 3);
    return true;
}

tComposedFeed::tComposedFeed(const tTitleComposition& composition, tRowFeed* picture)
    : composition_(composition), picture_(composition.layout.picture.isEmpty() ? nullptr : picture) {
    Q_ASSERT(composition_.strip.isNull() || composition_.strip.format() == QImage::Format_RGB888);
}

bool tComposedFeed::copyRow(int y, uchar* out) {
    // Whole rows: the picture's part is one of its whole rows, copied straight into place.
    return ComposeRowPart(
        composition_, y, 0, composition_.layout.canvas.width(), out,
        [this](int pictureY, int, int, uchar* to) { return picture_ && picture_->copyRow(pictureY, to); });
}

void tComposedFeed::release(int y) {
    // Turned into the picture's own row number: with its top at 30, release(50) becomes
    // release(20). Rows above the picture give negative numbers, which tRowBand ignores.
    if (picture_)
        picture_->release(y - composition_.layout.picture.top());
}

void tComposedFeed::abandon() {
    if (picture_)
        picture_->abandon();
}

void tComposedFeed::endWriting() {
    if (picture_)
        picture_->endWriting();
}

} // namespace TavoUnitGraphics
