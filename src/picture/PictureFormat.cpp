/*
 * Tells a picture's format without decoding it, either from a path's last extension or from
 * leading bytes; both answer Unknown for kinds other than GIF, JPEG, BMP and PNG.
 */
#include "picture/PictureFormat.h"

#include <QFileInfo>

namespace TavoUnitGraphics {

tPictureFormat FormatOfExtension(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("gif"))
        return tPictureFormat::Gif;
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        return tPictureFormat::Jpeg;
    if (suffix == QLatin1String("bmp"))
        return tPictureFormat::Bmp;
    if (suffix == QLatin1String("png"))
        return tPictureFormat::Png;
    return tPictureFormat::Unknown;
}

tPictureFormat FormatOfSignature(QByteArrayView head) {
    if (head.startsWith("GIF87a") || head.startsWith("GIF89a"))
        return tPictureFormat::Gif;
    if (head.startsWith("\xFF\xD8\xFF"))
        return tPictureFormat::Jpeg;
    if (head.startsWith("\x89PNG\r\n\x1A\n"))
        return tPictureFormat::Png;
    // Two letters could begin plain text, so 18 bytes must be there too: the 14-byte BMP file
    // header and the next header's size field.
    if (head.startsWith("BM") && head.size() >= 18)
        return tPictureFormat::Bmp;
    return tPictureFormat::Unknown;
}

} // namespace TavoUnitGraphics
