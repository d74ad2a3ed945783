#pragma once

#include "picture/PictureSource.h"
#include "picture/road/RowBand.h"
#include "picture/road/RowFeed.h"

#include <memory>
#include <optional>

class tWorkerThread;

namespace TavoUnitGraphics {

// A picture file's rows for a writer, decoded on a worker thread into a band: a few rows ahead
// of the writer where the decoder hands them out in order, else the whole picture, taken by the
// writer as the decoder reports them. The file's bytes go as soon as the pixels are out.
class tDecodedRows final : public tRowFeed {
public:
    // heldByWriter: how many rows the writer holds at once (RowsHeldWhileWriting). Throws
    // NotAPicture when a whole band would be over the in-memory limit, PictureWriteError when
    // there is no memory for the band.
    tDecodedRows(std::unique_ptr<PictureSource> source, int heldByWriter);
    ~tDecodedRows() override; // the decoder ends before the band goes

    QSize size() const override { return band_.size(); }
    bool copyRow(int y, uchar* out) override { return band_.copyRow(y, out); }
    void release(int y) override { band_.release(y); }
    void abandon() override { band_.abandon(); }
    // Joins the decoder; throws its error unless it was only stopped by the writer.
    void endWriting() override;

private:
    static int capacityFor(const PictureSource& source, int heldByWriter);

    std::unique_ptr<PictureSource> source_;
    tRowBand band_;
    std::unique_ptr<tWorkerThread> decoder_;
};

} // namespace TavoUnitGraphics
