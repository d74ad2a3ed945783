/*
 * Paints a document's composed picture, straight from the composition at natural size or from a
 * kept scaled copy below it. The document's signals and setScale do no composing themselves: they
 * resize the panel or mark the copy stale and ask for a repaint, and paintEvent then makes what is
 * missing. Several changes before the next paint therefore cost one rebuild. The document is held
 * by reference and has to outlive the panel.
 */
#include "picture/ui/TPreviewPanel.h"

#include "common/TimingHook.h"
#include "picture/document/TitleDocument.h"
#include "picture/document/ViewScale.h"

#include <QPaintEvent>
#include <QPainter>

#include <cstring>

TPreviewPanel::TPreviewPanel(const tTitleDocument& document, QWidget* parent)
    : QWidget(parent), document_(document) {
    setObjectName(QStringLiteral("pnlBorder"));
    connect(&document_, &tTitleDocument::layoutChanged, this, &TPreviewPanel::followLayout);
    connect(&document_, &tTitleDocument::stripChanged, this, &TPreviewPanel::followStrip);
}

void TPreviewPanel::setScale(double scale) {
    if (scale == scale_)
        return;
    scale_ = scale;
    followLayout();
}

void TPreviewPanel::followLayout() {
    const QSize canvas = document_.layout().canvas;
    setFixedSize(scaled() ? TavoUnitGraphics::ScaledSize(canvas, scale_) : canvas);
    // A new layout can move the strip and change the canvas size, so the whole copy is out of
    // date, not just the strip's rows.
    scaledStale_ = true;
    if (!scaled())
        scaled_.clear(); // the memory goes back at once
    update();
}

void TPreviewPanel::followStrip() {
    stripStale_ = true;
    update();
}

void TPreviewPanel::paintEvent(QPaintEvent* event) {
    const QRect part = event->rect().intersected(rect());
    if (part.isEmpty())
        return;
    if (scaled())
        paintScaled(part);
    else
        paintNatural(part);
    // Paints made before a picture is loaded do not end the timings.
    if (!document_.picture().isNull()) {
        TavoUnit::TimingHook::End("open");
        TavoUnit::TimingHook::End("fit");
    }
}

void TPreviewPanel::paintNatural(const QRect& wanted) {
    const TavoUnitGraphics::tTitleComposition& composition = document_.composition();
    // Only the part that needs painting is composed: a copy of the whole would cost another
    // 96 MB for a 24-megapixel photo.
    const QRect part = wanted.intersected(QRect(QPoint(0, 0), composition.layout.canvas));
    if (part.isEmpty())
        return;
    QImage rows(part.size(), QImage::Format_RGB888);
    if (rows.isNull())
        return;
    const auto copyPicture = TavoUnitGraphics::CopyFromPicture(document_.picture());
    // A row that cannot be composed is painted black, since a new QImage's memory starts
    // uninitialised.
    for (int y = 0; y < part.height(); ++y)
        if (!TavoUnitGraphics::ComposeRowPart(composition, part.top() + y, part.left(), part.width(),
                                              rows.scanLine(y), copyPicture))
            std::memset(rows.scanLine(y), 0, std::size_t(part.width()) * 3);
    QPainter(this).drawImage(part.topLeft(), rows);
}

void TPreviewPanel::paintScaled(const QRect& part) {
    const TavoUnitGraphics::tTitleComposition& composition = document_.composition();
    if (scaledStale_) {
        scaled_.build(composition, document_.picture(), size());
        // A full build covers the strip too, so both flags are cleared.
        scaledStale_ = stripStale_ = false;
    } else if (stripStale_) {
        const QRect strip = composition.layout.strip;
        // QRect::bottom() is the last row inside, while an end row is passed here: a strip at 100
        // of height 40 has bottom 139 and gives 100 and 140. Where refresh reports failure, the
        // whole is built.
        if (!scaled_.refresh(composition, document_.picture(), strip.top(), strip.bottom() + 1))
            scaled_.build(composition, document_.picture(), size());
        stripStale_ = false;
    }
    QPainter painter(this);
    if (scaled_.image().isNull())
        painter.fillRect(part, QColor(composition.border[0], composition.border[1], composition.border[2]));
    else
        painter.drawImage(part.topLeft(), scaled_.image(), part);
}
