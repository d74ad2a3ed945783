/*
 * Takes a picture from an opened source to pixels. The budget check refuses what is too large,
 * then decode() fills a row band, row by row or in one piece as the decoder allows, and marks it
 * finished or failed. The band is attached to the source only while decoding runs, so progress
 * reports outside that time go nowhere.
 */
#include "picture/PictureSource.h"

#include "picture/PictureErrors.h"
#include "picture/PictureMemory.h"
#include "picture/road/RowBand.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>

namespace TavoUnitGraphics {

void CheckDecodingBudget(const PictureSource& source, bool whole) {
    const qint64 width = source.size().width(), height = source.size().height();
    if (width <= 0 || height <= 0)
        throw NotAPicture(QStringLiteral("%1 x %2 is no picture size").arg(width).arg(height));
    if (width * height > kMaxPicturePixels)
        throw NotAPicture(QStringLiteral("%1 x %2 is more than the %3 pixels a picture may have")
                              .arg(width)
                              .arg(height)
                              .arg(kMaxPicturePixels));
    // A decoder that works in order is charged for no bitmap unless the caller wants one: 30000 x
    // 20000 is within the pixel limit, but as a whole bitmap its 1,800,000,000 bytes exceed the 1
    // GiB allowed.
    const qint64 rows = whole || !source.decodesInOrder() ? width * height * 3 : 0;
    if (rows + source.workingBytes() > kMaxPixelBytes)
        throw NotAPicture(QStringLiteral("%1 x %2 needs more than %3 MiB of memory to decode")
                              .arg(width)
                              .arg(height)
                              .arg(kMaxPixelBytes >> 20));
}

void PictureSource::decodeRows(const tRowTarget&) {
    throw std::logic_error("this decoder needs the whole picture's bitmap");
}

void PictureSource::reportRows(int rows) const {
    // The last row counts as there only once the decoder has read its file to the end (the
    // band is finished then): a fault after the pixels fails the picture before a writer can
    // finish a file from it.
    if (band_)
        band_->rowsDone(std::min(rows, size_.height() - 1));
}

void PictureSource::decode(tRowBand& band) {
    Q_ASSERT(band.size() == size_);
    // Clears band_ on return and on an exception alike, so that no later report reaches a band
    // that may be gone.
    struct Attach {
        tRowBand*& slot;
        ~Attach() { slot = nullptr; }
    } attach{band_ = &band};
    try {
        if (decodesInOrder()) {
            decodeRows([&band](int y) { return band.rowForDecoding(y); });
        } else {
            if (!band.isWhole())
                throw std::logic_error("this decoder needs the whole picture's bitmap");
            decodeInto(band.whole(), band.stride());
        }
    } catch (...) {
        band.finish(false);
        throw;
    }
    band.finish(true);
}

QImage DecodeWhole(PictureSource& source) {
    CheckDecodingBudget(source, true);
    std::optional<tRowBand> band;
    try {
        band.emplace(source.size(), 0);
    } catch (const PictureWriteError&) {
        throw NotAPicture(QStringLiteral("not enough memory for the picture"));
    }
    {
        // The scope ends before the bitmap is moved out, so the helper thread has been joined by
        // then.
        const tPagesMadeReady ready(band->bitmap()); // while the rows are decoded into it
        source.decode(*band);
    }
    return std::move(band->bitmap());
}

QImage LoadPicture(const QString& path) {
    const std::unique_ptr<PictureSource> source = PictureSource::open(path);
    return DecodeWhole(*source);
}

} // namespace TavoUnitGraphics
