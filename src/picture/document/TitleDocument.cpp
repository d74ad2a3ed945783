/*
 * Turns each change of picture, title or look into a new composition, then signals the views.
 * Title, alignment and background go through placeTitle(), which keeps the strip's size; the other
 * look changes go through layOut(), which starts again from the picture's size. Both end in
 * drawStrip() before they emit, so a directly connected slot reads the new composition.
 */
#include "picture/document/TitleDocument.h"

#include "title/TextMeasure.h"
#include "title/TitleChoosers.h"

#include <utility>

tTitleDocument::tTitleDocument(const tTitleSettings& look, QObject* parent) : QObject(parent), look_(look) {
}

void tTitleDocument::setPicture(QImage picture, const QString& path, std::int64_t age) {
    picture_ = picture.format() == QImage::Format_RGB888 ? std::move(picture)
                                                         : picture.convertToFormat(QImage::Format_RGB888);
    // Set before setSource() emits, so showsSource() already holds for a non-null picture in slots
    // of sourceChanged, though the layout is still the former one.
    pictureSource_ = path;
    setSource(path, age);
    layOut();
    modified_ = false;
}

void tTitleDocument::emptyPicture() {
    // The paths and the composition stay; the null picture alone turns showsSource() false.
    picture_ = QImage();
    emit layoutChanged();
}

void tTitleDocument::setSource(const QString& path, std::int64_t age) {
    sourcePath_ = path;
    sourceFileAge_ = age;
    emit sourceChanged();
}

void tTitleDocument::setTitle(const QString& title) {
    title_ = title;
    modified_ = true;
    placeTitle();
}

void tTitleDocument::setAlignment(std::int32_t alignment) {
    look_.Alignment = alignment;
    restyle();
}

void tTitleDocument::setBackground(tColor color) {
    look_.Background = color;
    restyle();
}

void tTitleDocument::setLocation(std::uint8_t location) {
    look_.Location = location;
    reshape();
}

void tTitleDocument::setTitleFont(const tTitleFont& font) {
    ApplyTitleFont(look_, font);
    reshape();
}

void tTitleDocument::setBorder(std::int32_t size, tColor color) {
    look_.BorderSize = size;
    look_.BorderColor = color;
    reshape();
}

void tTitleDocument::resetLook() {
    look_ = tTitleSettings{};
    reshape();
}

void tTitleDocument::restyle() {
    modified_ = true;
    placeTitle();
    emit lookChanged();
}

void tTitleDocument::reshape() {
    modified_ = true;
    layOut();
    emit lookChanged();
}

void tTitleDocument::placeTitle() {
    tTitleLayout& layout = composition_.layout;
    // Only the text's left edge is worked out again, against the strip width left by the last
    // layOut().
    layout.textLeft = TavoUnit::AlignedTextLeft(title_, look_.Alignment, layout.strip.width(), font());
    drawStrip();
    emit stripChanged();
}

void tTitleDocument::drawStrip() {
    // Replaces the whole composition, so the layout passed in must be final by now.
    composition_ = TavoUnitGraphics::ComposeTitle(composition_.layout, look_, font(), title_);
}

void tTitleDocument::layOut() {
    composition_.layout = LayoutTitle(picture_.size(), look_, font(), title_);
    drawStrip();
    emit layoutChanged();
}
