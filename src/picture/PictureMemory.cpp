#include "picture/PictureMemory.h"

#include "common/WorkerThread.h"

#include <cstdint>
#include <cstdlib>
#include <system_error>

#include <sys/mman.h>

namespace TavoUnitGraphics {

namespace {

constexpr std::size_t kPage = 4096;
constexpr std::size_t kLargeBitmap = std::size_t(8) << 20;

void release(void* memory) {
    std::free(memory);
}

} // namespace

QImage NewRgbImage(QSize size) {
    const qsizetype stride = (qsizetype(size.width()) * 3 + 3) & ~qsizetype(3);
    const std::size_t bytes = std::size_t(stride) * std::size_t(qMax(0, size.height()));
    if (size.isEmpty() || bytes < kLargeBitmap)
        return QImage(size, QImage::Format_RGB888);
    // Whole pages of its own for a large bitmap, so that tPagesMadeReady may map them in. (No
    // huge-page hint: the kernel may compact memory for it first, which costs more than it saves
    // on a busy machine.)
    const std::size_t rounded = (bytes + kPage - 1) / kPage * kPage;
    void* memory = std::aligned_alloc(kPage, rounded);
    if (!memory)
        return QImage();
    return QImage(static_cast<uchar*>(memory), size.width(), size.height(), stride, QImage::Format_RGB888,
                  release, memory);
}

tPagesMadeReady::tPagesMadeReady(QImage& image) {
    const auto start = reinterpret_cast<std::uintptr_t>(image.bits());
    const std::size_t bytes = std::size_t(image.sizeInBytes());
    if (!start || bytes < kLargeBitmap || start % kPage != 0)
        return;
    // Within the image's own pages only: the last page may hold the end of the image alone.
    const std::size_t whole = bytes / kPage * kPage;
    try {
        thread_ = std::make_unique<tWorkerThread>([start, whole] {
#ifdef MADV_POPULATE_WRITE
            ::madvise(reinterpret_cast<void*>(start), whole, MADV_POPULATE_WRITE);
#endif
        });
    } catch (const std::system_error&) {
        // No thread to spare: the decoder's own page faults do the same work.
    }
}

tPagesMadeReady::~tPagesMadeReady() = default; // joins

} // namespace TavoUnitGraphics
