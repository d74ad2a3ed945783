#pragma once

#include "picture/road/RowFeed.h"

#include <condition_variable>
#include <mutex>

namespace TavoUnitGraphics {

// The rows of a picture passed from a decoder on one thread to a writer on others through a band
// of `capacity` rows reused from the top down: the decoder waits while the band is full, the
// writer while its row is not decoded yet. A band as tall as the picture is one bitmap (whole()),
// for decoders that need the picture in one piece, and for the window, which keeps it.
class tRowBand final : public tRowFeed {
public:
    // A capacity of 0 is the whole picture. Throws PictureWriteError when there is no memory.
    tRowBand(QSize picture, int capacity);

    QSize size() const override { return size_; }
    bool copyRow(int y, uchar* out) override;
    void release(int y) override;

    // The decoder's side. Where row y goes; every row above it is finished. Waits for room;
    // null once the writer has given up.
    uchar* rowForDecoding(int y);
    // The rows above `rows` are finished (for a decoder writing into whole()).
    void rowsDone(int rows);
    // The decoder has ended: with every row, or (ok false) with the rest never coming.
    void finish(bool ok);
    // The writer has given up: the decoder's waits end, and the writer's.
    void abandon() override;
    // The decoder stopped because the writer gave up (rowForDecoding said null): its error is
    // not the one to tell.
    bool stoppedTheDecoder() const;

    bool isWhole() const { return capacity_ >= size_.height(); }
    uchar* whole() { return base_; }
    qsizetype stride() const { return stride_; }
    // A whole band's bitmap (the decoded picture once the decoder has finished).
    QImage& bitmap() { return rows_; }

private:
    // Plain arithmetic: QImage::scanLine would touch the image's shared state from every thread.
    uchar* slot(int y) const { return base_ + qsizetype(y % capacity_) * stride_; }

    QSize size_;
    int capacity_;
    QImage rows_; // capacity_ rows of the picture's width
    uchar* base_ = nullptr;
    qsizetype stride_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int done_ = 0;     // rows finished by the decoder
    int released_ = 0; // rows the writer needs no more
    bool failed_ = false;
    bool abandoned_ = false;
    bool stopped_ = false;
};

} // namespace TavoUnitGraphics
