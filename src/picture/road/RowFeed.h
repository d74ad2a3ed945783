#pragma once

#include "picture/road/TitleComposition.h"

#include <QImage>
#include <QSize>

namespace TavoUnitGraphics {

// Where a writer takes the rows of an RGB888 picture from, top to bottom as far as it can: a
// bitmap in memory, a band of rows a decoder fills while the writer empties it, or the
// composition of either with its border and title strip, made row by row. Several threads may
// ask for rows at once.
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
    // The writer is done with the rows. A feed with work of its own (a decoder) ends it here and
    // throws what went wrong there: when the writer failed for want of rows, that is the error.
    virtual void endWriting() {}
};

// An RGB888 bitmap in memory.
class tImageFeed final : public tRowFeed {
public:
    explicit tImageFeed(const QImage& rgb);
    QSize size() const override { return rgb_.size(); }
    bool copyRow(int y, uchar* out) override;

private:
    const QImage& rgb_;
};

// The titled picture row by row: the composition's border and strip round the picture's rows
// from their own feed. Nothing of the size of the whole is made.
class tComposedFeed final : public tRowFeed {
public:
    tComposedFeed(const tTitleComposition& composition, tRowFeed* picture);
    QSize size() const override { return composition_.layout.canvas; }
    bool copyRow(int y, uchar* out) override;
    void release(int y) override;
    void abandon() override;
    void endWriting() override;

private:
    tTitleComposition composition_;
    tRowFeed* picture_; // not owned; none when the layout has no picture
};

} // namespace TavoUnitGraphics
