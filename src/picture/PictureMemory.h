#pragma once

#include <QImage>
#include <QSize>

#include <memory>

class tWorkerThread;

namespace TavoUnitGraphics {

// An RGB888 bitmap, null when there is no memory.
QImage NewRgbImage(QSize size);

// While it lives, another core maps the image's memory in (the kernel's zeroing of every page),
// so that a decoder writing the rows from the top finds them ready instead of stopping at each
// page for the kernel. The contents are never touched; without the kernel's help (Linux before
// 5.14) it does nothing.
class tPagesMadeReady {
public:
    explicit tPagesMadeReady(QImage& image);
    ~tPagesMadeReady();
    tPagesMadeReady(const tPagesMadeReady&) = delete;
    tPagesMadeReady& operator=(const tPagesMadeReady&) = delete;

private:
    std::unique_ptr<tWorkerThread> thread_;
};

} // namespace TavoUnitGraphics
