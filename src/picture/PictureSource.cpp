#include "picture/PictureSource.h"

#include "picture/Codecs.h"
#include "picture/PictureErrors.h"
#include "picture/PictureMemory.h"

#include <QFile>
#include <QFileInfo>

namespace TavoUnitGraphics {

std::unique_ptr<PictureSource> PictureSource::fromData(const QByteArray& data, tPictureFormat format) {
    switch (format) {
    case tPictureFormat::Jpeg:
        return Codecs::OpenJpeg(data);
    case tPictureFormat::Png:
        return Codecs::OpenPng(data);
    case tPictureFormat::Gif:
        return Codecs::OpenGif(data);
    case tPictureFormat::Bmp:
        return Codecs::OpenBmp(data);
    case tPictureFormat::Unknown:
        break;
    }
    throw NotAPicture(QStringLiteral("not a picture kind the program reads"));
}

std::unique_ptr<PictureSource> PictureSource::open(const QString& path) {
    // A name without an extension is judged by its data alone; an extension the program does
    // not know is refused without reading.
    const tPictureFormat byName = FormatOfExtension(path);
    const bool noExtension = QFileInfo(path).suffix().isEmpty();
    if (byName == tPictureFormat::Unknown && !noExtension)
        throw NotAPicture(QStringLiteral("unknown extension: %1").arg(QFileInfo(path).fileName()));

    // Only a regular file is opened at all: a named pipe would block the open until a writer
    // came, a device like /dev/zero would never end.
    const QFileInfo info(path);
    if (info.isDir())
        throw PictureReadError(QStringLiteral("Cannot read %1: it is a folder").arg(path));
    if (info.exists() && !info.isFile())
        throw NotAPicture(QStringLiteral("not a regular file: %1").arg(info.fileName()));
    if (info.size() > kMaxFileBytes)
        throw NotAPicture(QStringLiteral("too large for a picture: %1").arg(info.fileName()));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw PictureReadError(QStringLiteral("Cannot open %1: %2").arg(path, file.errorString()));
    // Never more than the largest picture's file, also when the file grows while it is read.
    QByteArray data = file.read(kMaxFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        throw PictureReadError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    if (data.size() > kMaxFileBytes)
        throw NotAPicture(QStringLiteral("too large for a picture: %1").arg(info.fileName()));

    // A file named .jpg that is really a PNG (and so on) opens all the same.
    const tPictureFormat byData = FormatOfSignature(data);
    return fromData(data, byData != tPictureFormat::Unknown ? byData : byName);
}

QImage LoadPicture(const QString& path) {
    const std::unique_ptr<PictureSource> source = PictureSource::open(path);
    QImage image = NewRgbImage(source->size());
    if (image.isNull())
        throw NotAPicture(QStringLiteral("not enough memory for the picture"));
    source->decodeInto(image.bits(), image.bytesPerLine());
    return image;
}

} // namespace TavoUnitGraphics
