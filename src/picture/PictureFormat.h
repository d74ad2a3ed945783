#pragma once

#include <QByteArrayView>
#include <QString>

namespace TavoUnitGraphics {

enum class tPictureFormat { Unknown, Gif, Jpeg, Bmp, Png };

// By extension, without regard to case: .gif; .jpg and .jpeg; .bmp; .png.
tPictureFormat FormatOfExtension(const QString& path);

// By the first bytes of the data.
tPictureFormat FormatOfSignature(QByteArrayView head);

} // namespace TavoUnitGraphics
