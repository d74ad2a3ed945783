#include "picture/PictureMemory.h"

#include "common/WorkerThread.h"

#include <cstdint>
#include <cstdlib>
#include <system_error>

#include <sys/mman.h>

namespace TavoUnitGraphics {

namespace {

constexpr std::size_t kPage = 4096;
constexpr std::size_t kHugePage = std::size_t(2) << 20;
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
    // Whole huge pages of its own for a large bitmap, so that tPagesMadeReady may map them in,
    // as huge pages where the kernel has them.
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* memory = std::aligned_alloc(kHugePage, rounded);
    if (!memory)
        return QImage();
    ::madvise(memory, rounded, MADV_HUGEPAGE); // a flag only: the pages come when first touched
    return QImage(static_cast<uchar*>(memory), size.width(), size.height(), stride, QImage::Format_RGB888,
                  release, memory);
}

tLargeBlock::tLargeBlock(std::size_t bytes) {
    if (bytes == 0)
        return;
    // Mapped a huge page larger, so that the block starts on one.
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* mapping =
        ::mmap(nullptr, rounded + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED)
        return;
    mapping_ = mapping;
    mapped_ = rounded + kHugePage;
    const auto start = (reinterpret_cast<std::uintptr_t>(mapping) + kHugePage - 1) / kHugePage * kHugePage;
    data_ = reinterpret_cast<void*>(start);
    size_ = bytes;
    ::madvise(data_, rounded, MADV_HUGEPAGE); // a flag only: the pages come when first touched
}

tLargeBlock::~tLargeBlock() {
    if (mapping_)
        ::munmap(mapping_, mapped_);
}

tPagesMadeReady::tPagesMadeReady(QImage& image)
    : tPagesMadeReady(image.bits(), std::size_t(image.sizeInBytes())) {
}

tPagesMadeReady::tPagesMadeReady(void* memory, std::size_t bytes) {
    const auto start = reinterpret_cast<std::uintptr_t>(memory);
    if (!start || bytes < kLargeBitmap || start % kPage != 0)
        return;
    // Within the block's own pages only: the last page may hold the end of the block alone.
    const std::size_t whole = bytes / kPage * kPage;
    try {
        thread_ = std::make_unique<tWorkerThread>([start, whole] {
        // Huge pages where there are some (NewRgbImage asked for them): a 24-megapixel bitmap
        // is 36 faults instead of 18,000, each of them costly in a virtual machine. Mapped in
        // here, on the helper's core, which also bears the compaction the kernel may do to
        // find them; the decoder mostly finds the pages mapped already (measured: a
        // 24-megapixel JPEG decoded in 101 to 120 ms instead of 185 to 236, djpeg alone 100
        // to 124).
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
