#include "picture/PictureMemory.h"

#include <cstdlib>

#include <sys/mman.h>

namespace TavoUnitGraphics {

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;

void release(void* memory) {
    std::free(memory);
}

} // namespace

QImage NewRgbImage(QSize size) {
    const qsizetype stride = (qsizetype(size.width()) * 3 + 3) & ~qsizetype(3);
    const std::size_t bytes = std::size_t(stride) * std::size_t(qMax(0, size.height()));
    if (size.isEmpty() || bytes < 4 * kHugePage)
        return QImage(size, QImage::Format_RGB888);
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* memory = std::aligned_alloc(kHugePage, rounded);
    if (!memory)
        return QImage();
    ::madvise(memory, rounded, MADV_HUGEPAGE); // a hint; without it the memory works the same
    return QImage(static_cast<uchar*>(memory), size.width(), size.height(), stride, QImage::Format_RGB888,
                  release, memory);
}

} // namespace TavoUnitGraphics
