#pragma once

// Picture files and titled pictures made inside the tests: fixtures written by the writers' own
// entry, what Save writes held in memory, and a reference of the titled picture painted here,
// independently of the composition the program uses.

#include "picture/PictureSource.h"
#include "picture/road/RowFeed.h"
#include "picture/road/SavePicture.h"
#include "picture/road/TitleComposition.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QPainter>

namespace TestPictures {

// An image as a file (or the bytes of one) of the type, without a title.
inline void WriteAs(const QImage& image, std::uint8_t type, const tImageParams& params, QIODevice& out,
                    const TavoUnitGraphics::tPictureMetadata& keep = {}) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    TavoUnitGraphics::tImageFeed rows(rgb);
    TavoUnitGraphics::WritePictureRows(rows, type, params, out, keep);
}

inline void SaveAs(const QImage& image, std::uint8_t type, const tImageParams& params, const QString& path,
                   const TavoUnitGraphics::tPictureMetadata& keep = {}) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    TavoUnitGraphics::tImageFeed rows(rgb);
    TavoUnitGraphics::SavePictureRows(rows, type, params, path, keep);
}

inline QByteArray BytesAs(const QImage& image, std::uint8_t type, const tImageParams& params = {}) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    WriteAs(image, type, params, buffer);
    return bytes;
}

// Every row a feed gives, in one RGB888 bitmap.
inline QImage RowsOf(TavoUnitGraphics::tRowFeed& feed) {
    QImage image(feed.size(), QImage::Format_RGB888);
    for (int y = 0; y < image.height(); ++y) {
        if (!feed.copyRow(y, image.scanLine(y)))
            return QImage();
        feed.release(y + 1); // a band's decoder may go on
    }
    return image;
}

// The titled picture exactly as Save writes its rows: the composition over the picture.
inline QImage Composed(const TavoUnitGraphics::tTitleComposition& composition, const QImage& picture) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    TavoUnitGraphics::tImageFeed pictureRows(rgb);
    TavoUnitGraphics::tComposedFeed rows(composition, &pictureRows);
    return RowsOf(rows);
}

// The titled picture painted by hand with QPainter from the layout: the border colour
// everywhere, the picture and the strip's background in their rectangles, the title clipped to
// the strip. What the program composes must equal it.
inline QImage ReferenceTitled(const QImage& picture, const tTitleLayout& layout, const tTitleSettings& look,
                              const QFont& font, const QString& title) {
    QImage canvas(layout.canvas, QImage::Format_RGB32);
    canvas.setDotsPerMeterX(3780);
    canvas.setDotsPerMeterY(3780);
    const auto rgb = [](tColor c) {
        return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
    };
    canvas.fill(rgb(look.BorderColor));
    QPainter painter(&canvas);
    painter.drawImage(layout.picture.topLeft(), picture);
    painter.fillRect(layout.strip, rgb(look.Background));
    painter.setClipRect(layout.strip);
    painter.setFont(font);
    painter.setPen(rgb(look.Color));
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.drawText(layout.strip.topLeft() + QPoint(layout.textLeft, QFontMetrics(font, &canvas).ascent()),
                     title);
    painter.end();
    return canvas.convertToFormat(QImage::Format_RGB888);
}

} // namespace TestPictures
