// libFuzzer entry for titling a JPEG without decoding it: the file's coefficients read (turned as
// its EXIF says) and written round a border and a plain strip above, into memory. No text is
// drawn: the strip is a colour, so no fonts are needed here.
#include "picture/LosslessJpeg.h"

#include <QBuffer>

#include <cstdint>
#include <stdexcept>

using namespace TavoUnitGraphics;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const tLosslessJpeg jpeg(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
        const QSize picture = jpeg.size();
        tTitleLayout plain;
        plain.border = 5;
        plain.lineHeight = 12;
        plain.strip = QRect(5, 5, picture.width(), 12);
        plain.picture = QRect(QPoint(5, 17), picture);
        const std::optional<tTitleLayout> onGrid = LosslessLayout(plain, jpeg.mcu(), jpeg.lead());
        if (!onGrid || onGrid->canvas.isEmpty())
            return 0;
        const tTitleLayout& layout = *onGrid;
        tTitleComposition composition;
        composition.layout = layout;
        composition.strip = QImage(layout.strip.size(), QImage::Format_RGB888);
        composition.strip.fill(QColor(240, 200, 40));
        composition.border[2] = 200;
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        jpeg.write(composition, out, jpeg.metadata());
    } catch (const std::runtime_error&) { // refused, with its reason: what the tool reports
    }
    return 0;
}
