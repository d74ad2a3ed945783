/*
 * Hands rows from a decoding thread to writer threads through reused slots, with one mutex
 * guarding the counters and flags. Row y may be filled while y < released_ + capacity_ and read
 * once y < done_. Both sides wait on one condition variable, so a change wakes every waiter.
 */
#include "picture/road/RowBand.h"

#include "picture/PictureErrors.h"
#include "picture/PictureMemory.h"

#include <algorithm>
#include <cstring>

namespace TavoUnitGraphics {

tRowBand::tRowBand(QSize picture, int capacity)
    : size_(picture), capacity_(capacity <= 0 ? std::max(1, picture.height())
                                              : std::clamp(capacity, 1, std::max(1, picture.height()))) {
    rows_ = NewRgbImage(QSize(picture.width(), capacity_));
    if (rows_.isNull())
        throw PictureWriteError(QStringLiteral("not enough memory for a picture of %1 x %2")
                                    .arg(picture.width())
                                    .arg(picture.height()));
    base_ = rows_.bits();
    stride_ = rows_.bytesPerLine();
}

bool tRowBand::copyRow(int y, uchar* out) {
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return y < done_ || failed_ || abandoned_; });
        // Rows finished before a failure are still served: with done_ at 40, row 39 is copied and
        // row 40 refused. After abandon() even finished rows are refused.
        if (y >= done_ || abandoned_)
            return false;
    }
    // The row's slot is not reused before the writer releases it.
    std::memcpy(out, slot(y), std::size_t(size_.width()) * 3);
    return true;
}

void tRowBand::release(int y) {
    const std::lock_guard lock(mutex_);
    if (y > released_) {
        released_ = y;
        changed_.notify_all();
    }
}

uchar* tRowBand::rowForDecoding(int y) {
    std::unique_lock lock(mutex_);
    // The rows above y are reported before the wait: otherwise the writer could wait for them
    // while the decoder waits for room.
    if (y > done_) {
        done_ = y;
        changed_.notify_all();
    }
    // With 16 slots and released_ at 4, row 19 fits and row 20 waits for release(5).
    changed_.wait(lock, [&] { return y < released_ + capacity_ || abandoned_; });
    // Set only when the decoder meets the abandonment here, so an error it had before that stays
    // its own.
    stopped_ = stopped_ || abandoned_;
    return abandoned_ ? nullptr : slot(y);
}

bool tRowBand::stoppedTheDecoder() const {
    const std::lock_guard lock(mutex_);
    return stopped_;
}

void tRowBand::rowsDone(int rows) {
    const std::lock_guard lock(mutex_);
    if (rows > done_) {
        done_ = std::min(rows, size_.height());
        changed_.notify_all();
    }
}

void tRowBand::finish(bool ok) {
    const std::lock_guard lock(mutex_);
    if (ok)
        done_ = size_.height();
    else
        failed_ = true;
    changed_.notify_all();
}

void tRowBand::abandon() {
    const std::lock_guard lock(mutex_);
    abandoned_ = true;
    changed_.notify_all();
}

} // namespace TavoUnitGraphics
