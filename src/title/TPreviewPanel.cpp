/*
 * Shows the picture with its title strip and border, and composes the same parts into an image on
 * request. Call setPicture first and then layOut, which takes sizes from the picture, fixes the
 * widget's size and renders the strip. After that setTitle is enough for a change of text, and
 * painting only copies what is ready.
 */
#include "title/TPreviewPanel.h"

#include "picture/Render.h"
#include "title/TextMeasure.h"

#include <QPainter>

TPreviewPanel::TPreviewPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pnlBorder"));
}

// Keeps two forms: the RGB888 image for measuring and composing, the pixmap for quick painting. It
// neither lays out nor repaints, so layOut has to follow, or the old geometry stays in use with
// the new picture.
void TPreviewPanel::setPicture(const QImage& rgb) {
    picture_ = rgb.convertToFormat(QImage::Format_RGB888);
    pictureShown_ = QPixmap::fromImage(picture_);
}

void TPreviewPanel::layOut(const tTitleSettings& settings, const QFont& font, const QString& title) {
    settings_ = settings;
    font_ = font;
    title_ = title;
    layout_ = LayoutTitle(picture_.size(), settings_, font_, title_);
    setFixedSize(layout_.canvas);
    renderStrip();
}

// Recomputes only the text's left edge and keeps the rest of the layout, so layOut must have run
// before. For centred text 100 wide in a strip of 300, the edge lands at (300 - 100) / 2 = 100.
void TPreviewPanel::setTitle(const QString& title) {
    title_ = title;
    layout_.textLeft = TavoUnit::AlignedTextLeft(title_, settings_.Alignment, layout_.strip.width(), font_);
    renderStrip();
}

void TPreviewPanel::renderStrip() {
    // An empty strip becomes a null image, which paintEvent skips.
    strip_ = layout_.strip.isEmpty() ? QImage()
                                     : TavoUnitGraphics::RenderTitleStrip(layout_, settings_, font_, title_);
    update();
}

// Renders anew from the stored layout and picture instead of grabbing the widget, so the result
// does not depend on what is on screen.
QImage TPreviewPanel::composition() const {
    return TavoUnitGraphics::RenderTitledPicture(layout_, settings_, font_, title_, picture_);
}

void TPreviewPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The border is never drawn as a frame: the whole area is filled first, and what the picture
    // and strip leave uncovered remains as border. Filling later would hide them.
    p.fillRect(rect(), QColor(ColorToRgb(settings_.BorderColor)));
    if (!pictureShown_.isNull())
        p.drawPixmap(layout_.picture.topLeft(), pictureShown_);
    if (!strip_.isNull())
        p.drawImage(layout_.strip.topLeft(), strip_);
}
