#include "picture/road/DecodedRows.h"

#include "common/WorkerThread.h"
#include "picture/PictureErrors.h"

#include <algorithm>

namespace TavoUnitGraphics {

namespace {

// How far the decoder may run ahead of the writer: half a megabyte of rows, 16 to 64 of them.
int DecoderLead(int width) {
    return std::clamp(int((512 << 10) / (qint64(width) * 3 + 1)), 16, 64);
}

} // namespace

int tDecodedRows::capacityFor(const PictureSource& source, int heldByWriter) {
    const QSize size = source.size();
    if (source.decodesInOrder())
        return std::max(1, heldByWriter) + DecoderLead(size.width());
    if (PixelBufferTooLarge(size.width(), size.height()))
        throw NotAPicture(QStringLiteral("%1 x %2 is too large to be decoded whole (only upright JPEGs and "
                                         "PNGs that are not interlaced stream)")
                              .arg(size.width())
                              .arg(size.height()));
    return 0; // the whole picture
}

tDecodedRows::tDecodedRows(std::unique_ptr<PictureSource> source, int heldByWriter)
    : source_(std::move(source)), band_(source_->size(), capacityFor(*source_, heldByWriter)) {
    decoder_ = std::make_unique<tWorkerThread>([this] {
        try {
            source_->decode(band_);
        } catch (...) {
            source_.reset();
            if (!band_.stoppedTheDecoder()) // then the writer's error is the one to tell
                throw;
            return;
        }
        source_.reset(); // the file's bytes go as soon as the pixels are out
    });
}

tDecodedRows::~tDecodedRows() {
    band_.abandon();
    decoder_.reset(); // joins
}

void tDecodedRows::endWriting() {
    decoder_->join();
}

} // namespace TavoUnitGraphics
