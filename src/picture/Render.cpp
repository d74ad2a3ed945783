/*
 * Composes the titled picture in one RGB888 bitmap: border first, then title strip, then picture.
 * RenderTitleFrame allocates the canvas and does the first two; RenderTitledPicture takes that
 * frame and lets a callback write the picture's rows straight into it. The overload for a QImage
 * only wraps its rows in such a callback. The strip is the one part painted with QPainter, in a
 * bitmap of its own that is then copied in.
 */
#include "picture/Render.h"

#include "picture/PictureErrors.h"
#include "picture/PictureMemory.h"

#include <QFontMetrics>
#include <QPainter>

#include <cstring>

namespace TavoUnitGraphics {

namespace {

void fillRgb(uchar* row, int pixels, QRgb color) {
    const uchar r = uchar(qRed(color)), g = uchar(qGreen(color)), b = uchar(qBlue(color));
    for (int x = 0; x < pixels; ++x, row += 3) {
        row[0] = r;
        row[1] = g;
        row[2] = b;
    }
}

// The border colour only where neither the picture nor the strip will be.
void fillBorder(QImage& canvas, const tTitleLayout& layout, QRgb color) {
    const int w = canvas.width(), h = canvas.height(), b = layout.border;
    // The inner columns of the middle rows are left unwritten and keep what the new bitmap held,
    // so the strip and the picture together must cover them.
    const int inner = layout.picture.width();
    for (int y = 0; y < h; ++y) {
        uchar* row = canvas.scanLine(y);
        if (y < b || y >= h - b || inner == 0) {
            fillRgb(row, w, color);
        } else {
            fillRgb(row, b, color);
            // With w 100, b 5 and inner 90, the call above fills columns 0 to 4 and this one fills
            // 5 pixels from column 95.
            fillRgb(row + std::size_t(b + inner) * 3, w - b - inner, color);
        }
    }
}

} // namespace

QImage RenderTitleStrip(const tTitleLayout& layout, const tTitleSettings& settings, const QFont& font,
                        const QString& title) {
    QImage strip(layout.strip.size(), QImage::Format_RGB32);
    strip.setDotsPerMeterX(3780); // 96 dpi, the resolution the layout was measured at
    strip.setDotsPerMeterY(3780);
    strip.fill(ColorToRgb(settings.Background));
    // An empty strip size gives a null image, which cannot be painted on; its height is 0, so
    // RenderTitleFrame then copies no rows.
    if (strip.isNull())
        return strip;
    QPainter painter(&strip);
    painter.setFont(font);
    painter.setPen(QColor(ColorToRgb(settings.Color)));
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // drawText takes the baseline, so the ascent puts the top of the text line at row 0. The
    // metrics are taken for the strip to follow its resolution.
    painter.drawText(QPoint(layout.textLeft, QFontMetrics(font, &strip).ascent()), title);
    painter.end();
    // Three bytes a pixel, as in the canvas, so that rows can be copied with memcpy.
    return strip.convertToFormat(QImage::Format_RGB888);
}

QImage RenderTitleFrame(const tTitleLayout& layout, const tTitleSettings& settings, const QFont& font,
                        const QString& title) {
    QImage canvas = NewRgbImage(layout.canvas);
    if (canvas.isNull())
        throw PictureWriteError(QStringLiteral("not enough memory for a picture of %1 x %2")
                                    .arg(layout.canvas.width())
                                    .arg(layout.canvas.height()));
    fillBorder(canvas, layout, ColorToRgb(settings.BorderColor));
    const QImage strip = RenderTitleStrip(layout, settings, font, title);
    for (int y = 0; y < strip.height(); ++y)
        std::memcpy(canvas.scanLine(layout.strip.y() + y) + std::size_t(layout.strip.x()) * 3,
                    strip.constScanLine(y), std::size_t(strip.width()) * 3);
    return canvas;
}

QImage RenderTitledPicture(const tTitleLayout& layout, const tTitleSettings& settings, const QFont& font,
                           const QString& title, const tPictureDrawer& drawPicture) {
    QImage canvas = RenderTitleFrame(layout, settings, font, title);
    if (!layout.picture.isEmpty())
        drawPicture(canvas.scanLine(layout.picture.y()) + std::size_t(layout.picture.x()) * 3,
                    canvas.bytesPerLine());
    return canvas;
}

QImage RenderTitledPicture(const tTitleLayout& layout, const tTitleSettings& settings, const QFont& font,
                           const QString& title, const QImage& picture) {
    // The copy below goes by this bitmap's own size and is not clipped to the layout, so the
    // picture must be as large as layout.picture.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    return RenderTitledPicture(layout, settings, font, title, [&rgb](uchar* topLeft, qsizetype stride) {
        for (int y = 0; y < rgb.height(); ++y)
            std::memcpy(topLeft + qsizetype(y) * stride, rgb.constScanLine(y), std::size_t(rgb.width()) * 3);
    });
}

} // namespace TavoUnitGraphics
