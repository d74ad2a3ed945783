/*
 * Holds the picture, its title and two sets of settings: look_, which the setters edit, and
 * shown_, which the preview and compose() draw with. An edit to look_ shows only once layOut()
 * takes over everything or restyleStrip() takes over alignment and background. The methods that
 * are given a layout or a picture size work from look_ instead, so they follow edits not yet
 * shown.
 */
#include "picture/TitleDocument.h"

#include "title/TextMeasure.h"
#include "title/TitleChoosers.h"

#include <utility>

tTitleDocument::tTitleDocument(tTitleSettings& look, QObject* parent)
    : QObject(parent), look_(look), shown_(look) {
}

// Sends no signal and leaves the layout as it was for the previous picture; layOut() has to follow
// before anything is composed.
void tTitleDocument::setPicture(QImage picture, const QString& path, std::int64_t age) {
    picture_ = picture.format() == QImage::Format_RGB888 ? std::move(picture)
                                                         : picture.convertToFormat(QImage::Format_RGB888);
    setSource(path, age);
}

// The layout stays, so the preview keeps its size and shows the border colour where the picture
// was.
void tTitleDocument::emptyPicture() {
    picture_ = QImage();
    emit layoutChanged();
}

void tTitleDocument::setSource(const QString& path, std::int64_t age) {
    sourcePath_ = path;
    sourceFileAge_ = age;
}

void tTitleDocument::setTitle(const QString& title) {
    title_ = title;
    placeTitle();
}

void tTitleDocument::setAlignment(std::int32_t alignment) {
    look_.Alignment = alignment;
}

void tTitleDocument::setBackground(tColor color) {
    look_.Background = color;
}

// These two settings leave the strip's size alone, so the text is only placed again. Font,
// location and border can change the geometry and wait for layOut().
void tTitleDocument::restyleStrip() {
    shown_.Alignment = look_.Alignment;
    shown_.Background = look_.Background;
    placeTitle();
}

void tTitleDocument::placeTitle() {
    // Only the text's left edge is worked out again; a new title keeps the strip's present size.
    layout_.textLeft =
        TavoUnit::AlignedTextLeft(title_, shown_.Alignment, layout_.strip.width(), TitleFont(shown_));
    emit stripChanged();
}

void tTitleDocument::setLocation(std::uint8_t location) {
    look_.Location = location;
}

void tTitleDocument::setTitleFont(const tTitleFont& font) {
    look_.Color = font.Color;
    look_.Name = font.Name;
    look_.Size = font.Size;
    look_.Style = font.Style;
}

void tTitleDocument::setBorder(std::int32_t size, tColor color) {
    look_.BorderSize = size;
    look_.BorderColor = color;
}

void tTitleDocument::resetLook() {
    look_ = tTitleSettings{};
}

void tTitleDocument::layOut() {
    // Both the look and the layout are set before the signal, since the preview reads them as soon
    // as it arrives.
    shown_ = look_;
    layout_ = layoutFor(picture_.size());
    emit layoutChanged();
}

tTitleLayout tTitleDocument::layoutFor(QSize picture) const {
    return LayoutTitle(picture, look_, font(), title_);
}

// A null image stands for no strip; the preview and tComposedFeed both test for it.
QImage tTitleDocument::renderStrip() const {
    if (layout_.strip.isEmpty())
        return {};
    return TavoUnitGraphics::RenderTitleStrip(layout_, shown_, TitleFont(shown_), title_);
}

QImage tTitleDocument::composeFrame(const tTitleLayout& layout) const {
    return TavoUnitGraphics::RenderTitleFrame(layout, look_, font(), title_);
}

QImage tTitleDocument::compose() const {
    return TavoUnitGraphics::RenderTitledPicture(layout_, shown_, TitleFont(shown_), title_, picture_);
}

std::unique_ptr<tTitleDocument::tComposedRows> tTitleDocument::composedRows() const {
    // The preview's look and layout, as compose() uses them.
    return std::make_unique<tComposedRows>(layout_, renderStrip(), ColorToRgb(shown_.BorderColor), picture_);
}

// The feed keeps the picture pointer without owning it, so the picture's feed must outlive the
// returned one.
TavoUnitGraphics::tComposedFeed tTitleDocument::composedRowsFor(const tTitleLayout& layout,
                                                                TavoUnitGraphics::tRowFeed* picture) const {
    QImage strip =
        layout.strip.isEmpty() ? QImage() : TavoUnitGraphics::RenderTitleStrip(layout, look_, font(), title_);
    return TavoUnitGraphics::tComposedFeed(layout, std::move(strip), ColorToRgb(look_.BorderColor), picture);
}
