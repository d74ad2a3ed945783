#include "picture/SavePicture.h"

#include "picture/Codecs.h"
#include "picture/PictureErrors.h"

#include <QFileInfo>
#include <QSaveFile>

namespace TavoUnitGraphics {

QString TargetPathFor(const QString& chosen, std::uint8_t saveType) {
    if (saveType < stGif || saveType > stPng)
        return chosen;
    const QString extension = QString::fromLatin1(SaveExtensions[saveType]);
    const qsizetype nameStart = chosen.lastIndexOf(QLatin1Char('/')) + 1;
    const qsizetype dot = chosen.lastIndexOf(QLatin1Char('.'));
    if (dot > nameStart)
        return chosen.left(dot) + extension;
    return chosen + extension;
}

void WritePicture(QImage rgb, std::uint8_t saveType, const tImageParams& params, QIODevice& out,
                  const tRowGate& gate, const tPictureMetadata& keep) {
    // GIF and BMP need the whole bitmap (the palette; rows from the bottom up).
    if (gate && (saveType == stGif || saveType == stBmp) && !gate(rgb.height() - 1))
        throw PictureWriteError(QStringLiteral("the picture could not be read"));
    QImage image =
        rgb.format() == QImage::Format_RGB888 ? std::move(rgb) : rgb.convertToFormat(QImage::Format_RGB888);
    switch (saveType) {
    case stGif:
        // The transparency switch reaches the writer after the picture and so never applies:
        // the file has no transparent colour.
        Codecs::WriteGif(std::move(image), out);
        break;
    case stJpeg:
        Codecs::WriteJpeg(image, params.JPG_Quality, out, gate, keep);
        break;
    case stBmp:
        Codecs::WriteBmp(image, out);
        break;
    case stPng:
        Codecs::WritePng(image, params.PNG_Level, out, gate, keep);
        break;
    default:
        break;
    }
}

void SavePictureFile(QImage rgb, std::uint8_t saveType, const tImageParams& params, const QString& target,
                     const tRowGate& gate, const tPictureMetadata& keep) {
    QSaveFile file(target);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        throw PictureWriteError(QStringLiteral("Cannot write %1: %2").arg(target, file.errorString()));
    WritePicture(std::move(rgb), saveType, params, file, gate,
                 keep); // on a throw the temporary file goes away
    if (!file.commit())
        throw PictureWriteError(QStringLiteral("Cannot write %1: %2").arg(target, file.errorString()));
}

} // namespace TavoUnitGraphics
