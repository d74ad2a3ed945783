/*
 * Paints the preview and keeps it in step with the document through two signals. A layout change
 * resizes the panel and renders the strip again; a strip change only does the latter. Border
 * colour, picture and layout are read from the document at each paint.
 */
#include "picture/TPreviewPanel.h"

#include "common/TimingHook.h"
#include "picture/TitleDocument.h"

#include <QPaintEvent>
#include <QPainter>

// Nothing is fetched here: the size and the strip are first set when the document sends a signal.
TPreviewPanel::TPreviewPanel(const tTitleDocument& document, QWidget* parent)
    : QWidget(parent), document_(document) {
    setObjectName(QStringLiteral("pnlBorder"));
    connect(&document_, &tTitleDocument::layoutChanged, this, &TPreviewPanel::followLayout);
    connect(&document_, &tTitleDocument::stripChanged, this, &TPreviewPanel::followStrip);
}

void TPreviewPanel::followLayout() {
    // The panel is as large as the canvas, so layout rectangles serve as widget coordinates in
    // paintEvent.
    setFixedSize(document_.layout().canvas);
    followStrip();
}

void TPreviewPanel::followStrip() {
    strip_ = document_.renderStrip();
    update();
}

void TPreviewPanel::paintEvent(QPaintEvent* event) {
    const tTitleLayout& layout = document_.layout();
    QPainter p(this);
    p.fillRect(rect(), QColor(ColorToRgb(document_.shownLook().BorderColor)));
    // Drawn from the picture itself, only the part that needs painting: a pixmap copy would
    // cost another 96 MB for a 24-megapixel photo.
    const QImage& picture = document_.picture();
    if (!picture.isNull()) {
        // For a picture placed at (5, 5), a part starting at (105, 55) is read from (100, 50) of
        // the picture.
        const QRect part = event->rect().intersected(layout.picture);
        if (!part.isEmpty())
            p.drawImage(part.topLeft(), picture, part.translated(-layout.picture.topLeft()));
    }
    if (!strip_.isNull())
        p.drawImage(layout.strip.topLeft(), strip_);
    if (!picture.isNull())
        TavoUnit::TimingHook::End("open");
}
