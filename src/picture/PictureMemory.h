#pragma once

#include <QImage>
#include <QSize>

namespace TavoUnitGraphics {

// An RGB888 bitmap; a large one in memory the kernel may back with huge pages, which spares
// tens of thousands of page faults on a 24-megapixel picture. Null when there is no memory.
QImage NewRgbImage(QSize size);

} // namespace TavoUnitGraphics
