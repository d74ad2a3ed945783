#pragma once

#include <QImage>
#include <QSize>

#include <cstddef>
#include <memory>

class tWorkerThread;

namespace TavoUnitGraphics {

// An RGB888 bitmap, null when there is no memory.
QImage NewRgbImage(QSize size);

// Zeroed memory of pages of its own for a large working array, huge pages where the kernel has
// them; data() is null when there is no memory.
class tLargeBlock {
public:
    explicit tLargeBlock(std::size_t bytes);
    ~tLargeBlock();
    tLargeBlock(const tLargeBlock&) = delete;
    tLargeBlock& operator=(const tLargeBlock&) = delete;

    void* data() const { return data_; }
    std::size_t size() const { return size_; }

private:
    void* mapping_ = nullptr;
    std::size_t mapped_ = 0;
    void* data_ = nullptr;
    std::size_t size_ = 0;
};

// While it lives, another core maps the image's memory in (the kernel's zeroing of every page),
// so that a decoder writing the rows from the top finds them ready instead of stopping at each
// page for the kernel. The contents are never touched; without the kernel's help (Linux before
// 5.14) it does nothing.
class tPagesMadeReady {
public:
    explicit tPagesMadeReady(QImage& image);
    tPagesMadeReady(void* start, std::size_t bytes); // the same for a block of memory
    ~tPagesMadeReady();
    tPagesMadeReady(const tPagesMadeReady&) = delete;
    tPagesMadeReady& operator=(const tPagesMadeReady&) = delete;

private:
    std::unique_ptr<tWorkerThread> thread_;
};

} // namespace TavoUnitGraphics
