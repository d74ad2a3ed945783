#include "picture/document/TitleDocument.h"

#include "title/TextMeasure.h"
#include "title/TitleChoosers.h"

#include <utility>

tTitleDocument::tTitleDocument(const tTitleSettings& look, QObject* parent) : QObject(parent), look_(look) {
}

void tTitleDocument::setPicture(QImage picture, const QString& path, std::int64_t age) {
    picture_ = picture.format() == QImage::Format_RGB888 ? std::move(picture)
                                                         : picture.convertToFormat(QImage::Format_RGB888);
    pictureSource_ = path;
    setSource(path, age);
}

void tTitleDocument::emptyPicture() {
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
    placeTitle();
}

void tTitleDocument::setAlignment(std::int32_t alignment) {
    look_.Alignment = alignment;
}

void tTitleDocument::setBackground(tColor color) {
    look_.Background = color;
}

void tTitleDocument::restyleStrip() {
    placeTitle();
}

void tTitleDocument::placeTitle() {
    tTitleLayout& layout = composition_.layout;
    layout.textLeft = TavoUnit::AlignedTextLeft(title_, look_.Alignment, layout.strip.width(), font());
    drawStrip();
    emit stripChanged();
}

void tTitleDocument::drawStrip() {
    composition_ = TavoUnitGraphics::ComposeTitle(composition_.layout, look_, font(), title_);
}

void tTitleDocument::setLocation(std::uint8_t location) {
    look_.Location = location;
}

void tTitleDocument::setTitleFont(const tTitleFont& font) {
    ApplyTitleFont(look_, font);
}

void tTitleDocument::setBorder(std::int32_t size, tColor color) {
    look_.BorderSize = size;
    look_.BorderColor = color;
}

void tTitleDocument::resetLook() {
    look_ = tTitleSettings{};
}

void tTitleDocument::layOut() {
    composition_.layout = LayoutTitle(picture_.size(), look_, font(), title_);
    drawStrip();
    emit layoutChanged();
}

TavoUnitGraphics::tTitleComposition tTitleDocument::compositionFor(QSize picture) const {
    const QFont font = TitleFont(look_);
    return TavoUnitGraphics::ComposeTitle(LayoutTitle(picture, look_, font, title_), look_, font, title_);
}
