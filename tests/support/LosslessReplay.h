#pragma once

// A JPEG titled without decoding it, by the block copier the tool uses (its canvas unchecked), with a plain
// strip above (a colour: no text, so no fonts are needed) into memory: the path the lossless fuzzer drives
// and its findings replay. Throws what the tool reports (std::runtime_error) for a file it refuses.
#include "picture/lossless/BlockCopier.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>

#include <optional>

namespace TestLossless {

inline void TitleWithoutDecoding(const QByteArray& file) {
    using namespace TavoUnitGraphics;
    const tJpegBlocks jpeg(file);
    const QSize picture = jpeg.size();
    tTitleLayout plain;
    plain.border = 5;
    plain.lineHeight = 12;
    plain.strip = QRect(5, 5, picture.width(), 12);
    plain.picture = QRect(QPoint(5, 17), picture);
    const std::optional<tTitleLayout> onGrid = LosslessLayout(plain, jpeg.mcu(), jpeg.lead());
    if (!onGrid || onGrid->canvas.isEmpty())
        return;
    tTitleComposition composition;
    composition.layout = *onGrid;
    composition.strip = QImage(onGrid->strip.size(), QImage::Format_RGB888);
    composition.strip.fill(QColor(240, 200, 40));
    composition.border[2] = 200;
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    WriteCopyingBlocks(jpeg, composition, out, jpeg.metadata());
}

} // namespace TestLossless
