/*
 * Hands out picture rows one at a time, so that a writer need not have the whole composition in
 * memory. tImageFeed copies from a bitmap, after its gate if there is one; tComposedFeed builds
 * each canvas row from border, strip and another feed, turning canvas row numbers into picture
 * rows. CollectRows goes the other way and drains a feed into one bitmap.
 */
#include "picture/RowFeed.h"

#include "picture/PictureErrors.h"
#include "picture/PictureMemory.h"

#include <cstring>

namespace TavoUnitGraphics {

namespace {

void fillColor(uchar* out, int pixels, const uchar color[3]) {
    for (int x = 0; x < pixels; ++x, out += 3)
        std::memcpy(out, color, 3);
}

} // namespace

// Only a reference to the bitmap is kept, so it must outlive the feed.
tImageFeed::tImageFeed(const QImage& rgb, tRowGate gate) : rgb_(rgb), gate_(std::move(gate)) {
    Q_ASSERT(rgb.format() == QImage::Format_RGB888);
}

bool tImageFeed::copyRow(int y, uchar* out) {
    // The gate blocks until the row is there, so it has to be asked before the pixels are read.
    if (gate_ && !gate_(y))
        return false;
    std::memcpy(out, rgb_.constScanLine(y), std::size_t(rgb_.width()) * 3);
    return true;
}

tComposedFeed::tComposedFeed(const tTitleLayout& layout, QImage strip, QRgb borderColor, tRowFeed* picture)
    : layout_(layout), strip_(std::move(strip)), border_{uchar(qRed(borderColor)), uchar(qGreen(borderColor)),
                                                         uchar(qBlue(borderColor))},
      picture_(layout.picture.isEmpty() ? nullptr : picture) {
    Q_ASSERT(strip_.isNull() || strip_.format() == QImage::Format_RGB888);
}

bool tComposedFeed::copyRow(int y, uchar* out) {
    const int width = layout_.canvas.width();
    const QRect& picture = layout_.picture;
    const QRect& strip = layout_.strip;
    // QRect's bottom() is the last row inside, hence <=: top 5 and height 10 give rows 5 to 14.
    const bool inPicture = picture_ && y >= picture.top() && y <= picture.bottom();
    const bool inStrip = !strip_.isNull() && y >= strip.top() && y <= strip.bottom();
    if (!inPicture && !inStrip) {
        fillColor(out, width, border_);
        return true;
    }
    const QRect& inner = inPicture ? picture : strip;
    fillColor(out, inner.left(), border_);
    // The first column after the inner part; QRect's right() would be one less. With left 5, width
    // 90 and a canvas of 100, it is 95 and 5 border pixels follow.
    const int right = inner.left() + inner.width();
    fillColor(out + std::size_t(right) * 3, width - right, border_);
    uchar* place = out + std::size_t(inner.left()) * 3;
    // On false the border pixels of this row are already written, but the row is not complete.
    if (inPicture)
        return picture_->copyRow(y - picture.top(), place);
    std::memcpy(place, strip_.constScanLine(y - strip.top()), std::size_t(strip.width()) * 3);
    return true;
}

void tComposedFeed::release(int y) {
    // The number is negative while the writer is still in the rows above the picture: with the
    // picture's top at 5, release(3) passes on -2.
    if (picture_)
        picture_->release(y - layout_.picture.top());
}

void tComposedFeed::abandon() {
    if (picture_)
        picture_->abandon();
}

QImage CollectRows(tRowFeed& feed) {
    // Checked before allocating, so an oversized picture throws, while a failed allocation returns
    // a null image with no row read.
    if (PixelBufferTooLarge(feed.size().width(), feed.size().height()))
        throw PictureWriteError(QStringLiteral("%1 x %2 is too large to be made whole")
                                    .arg(feed.size().width())
                                    .arg(feed.size().height()));
    QImage image = NewRgbImage(feed.size());
    if (image.isNull())
        return image;
    for (int y = 0; y < image.height(); ++y)
        if (!feed.copyRow(y, image.scanLine(y)))
            throw PictureWriteError(QStringLiteral("the picture could not be read"));
    feed.release(image.height());
    return image;
}

} // namespace TavoUnitGraphics
