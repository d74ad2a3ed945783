#pragma once

#include "picture/RowGate.h"
#include "title/TitleLayout.h"

#include <QImage>
#include <QSize>

namespace TavoUnitGraphics {

// Where a writer takes the rows of an RGB888 picture from, top to bottom as far as it can: a
// bitmap in memory, the composition of a picture with its border and title strip made row by
// row, or a band of rows a decoder fills while the writer empties it. Several threads may ask
// for rows at once.
class tRowFeed {
public:
    virtual ~tRowFeed() = default;
    virtual QSize size() const = 0;
    // Copies row y (width * 3 bytes) to out; waits while the row is still coming. False when it
    // never will (the picture could not be read).
    virtual bool copyRow(int y, uchar* out) = 0;
    // The writer needs no row above y any more: their memory may serve rows below.
    virtual void release(int /*y*/) {}
    // The writer gives up: rows still waited for are not coming (copyRow says false).
    virtual void abandon() {}
};

// An RGB888 bitmap in memory; with a gate, each row is waited for before it is read.
class tImageFeed final : public tRowFeed {
public:
    explicit tImageFeed(const QImage& rgb, tRowGate gate = {});
    QSize size() const override { return rgb_.size(); }
    bool copyRow(int y, uchar* out) override;

private:
    const QImage& rgb_;
    tRowGate gate_;
};

// The titled picture row by row: the border colour round everything, the title strip (an RGB888
// bitmap of the layout's strip size) in its place, and the picture's rows from their own feed.
// Nothing of the size of the whole is made.
class tComposedFeed final : public tRowFeed {
public:
    tComposedFeed(const tTitleLayout& layout, QImage strip, QRgb borderColor, tRowFeed* picture);
    QSize size() const override { return layout_.canvas; }
    bool copyRow(int y, uchar* out) override;
    void release(int y) override;
    void abandon() override;

private:
    tTitleLayout layout_;
    QImage strip_;
    uchar border_[3];
    tRowFeed* picture_; // not owned; none when the layout has no picture
};

// Every row of a feed in one bitmap (for the writers that need the whole at once). A null image
// when there is no memory; throws PictureWriteError when a row never comes or the bitmap would be
// over the in-memory limit.
QImage CollectRows(tRowFeed& feed);

} // namespace TavoUnitGraphics
