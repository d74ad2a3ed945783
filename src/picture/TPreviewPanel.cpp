#include "picture/TPreviewPanel.h"

#include "picture/Render.h"
#include "title/TextMeasure.h"

#include <QPaintEvent>
#include <QPainter>

TPreviewPanel::TPreviewPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pnlBorder"));
}

void TPreviewPanel::setPicture(const QImage& rgb) {
    picture_ = rgb.convertToFormat(QImage::Format_RGB888);
}

void TPreviewPanel::layOut(const tTitleSettings& settings, const QFont& font, const QString& title) {
    settings_ = settings;
    font_ = font;
    title_ = title;
    layout_ = LayoutTitle(picture_.size(), settings_, font_, title_);
    setFixedSize(layout_.canvas);
    renderStrip();
}

void TPreviewPanel::setTitle(const QString& title) {
    title_ = title;
    layout_.textLeft = TavoUnit::AlignedTextLeft(title_, settings_.Alignment, layout_.strip.width(), font_);
    renderStrip();
}

void TPreviewPanel::renderStrip() {
    strip_ = layout_.strip.isEmpty() ? QImage()
                                     : TavoUnitGraphics::RenderTitleStrip(layout_, settings_, font_, title_);
    update();
}

QImage TPreviewPanel::composition() const {
    return TavoUnitGraphics::RenderTitledPicture(layout_, settings_, font_, title_, picture_);
}

void TPreviewPanel::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.fillRect(rect(), QColor(ColorToRgb(settings_.BorderColor)));
    // Drawn from the picture itself, only the part that needs painting: a pixmap copy would
    // cost another 96 MB for a 24-megapixel photo.
    if (!picture_.isNull()) {
        const QRect part = event->rect().intersected(layout_.picture);
        if (!part.isEmpty())
            p.drawImage(part.topLeft(), picture_, part.translated(-layout_.picture.topLeft()));
    }
    if (!strip_.isNull())
        p.drawImage(layout_.strip.topLeft(), strip_);
}
