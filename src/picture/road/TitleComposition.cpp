/*
 * Draws the title strip once and packs it with the layout and border colour, from which
 * ComposeRowPart later makes rows.
 */
#include "picture/road/TitleComposition.h"

#include <QFontMetrics>
#include <QPainter>

namespace TavoUnitGraphics {

QImage RenderTitleStrip(const tTitleLayout& layout, const tTitleSettings& look, const QFont& font,
                        const QString& title) {
    QImage strip(layout.strip.size(), QImage::Format_RGB32);
    strip.setDotsPerMeterX(3780); // 96 dpi, the resolution the layout was measured at
    strip.setDotsPerMeterY(3780);
    strip.fill(ColorToRgb(look.Background));
    // Null when the size is empty or memory ran out: a painter needs a real image, and
    // ComposeRowPart fills a null strip's rows with the border colour.
    if (strip.isNull())
        return strip;
    QPainter painter(&strip);
    painter.setFont(font);
    painter.setPen(QColor(ColorToRgb(look.Color)));
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // drawText places the baseline, so the ascent is added: textTop 4 with an ascent of 15 draws
    // at 19.
    painter.drawText(QPoint(layout.textLeft, layout.textTop + QFontMetrics(font, &strip).ascent()), title);
    painter.end();
    // ComposeRowPart copies strip rows at three bytes a pixel, hence the conversion.
    return strip.convertToFormat(QImage::Format_RGB888);
}

tTitleComposition ComposeTitle(const tTitleLayout& layout, const tTitleSettings& look, const QFont& font,
                               const QString& title) {
    tTitleComposition c;
    c.layout = layout;
    if (!layout.strip.isEmpty())
        c.strip = RenderTitleStrip(layout, look, font, title);
    const QRgb border = ColorToRgb(look.BorderColor);
    c.border[0] = uchar(qRed(border));
    c.border[1] = uchar(qGreen(border));
    c.border[2] = uchar(qBlue(border));
    return c;
}

} // namespace TavoUnitGraphics
