// Opening a picture: its file read with the checks every file gets, and the codec its first
// bytes name (the name's extension only where they name none). Apart from PictureSource, which
// every codec's source derives from, so that the codecs and the sources' base never include
// each other.
#include "picture/PictureSource.h"

#include "common/NativeName.h"
#include "picture/PictureErrors.h"
#include "picture/codecs/CodecTable.h"
#include "picture/codecs/jpeg/JpegCodec.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TavoUnitGraphics {

namespace {

std::unique_ptr<PictureSource> Measured(std::unique_ptr<PictureSource> source) {
    CheckDecodingBudget(*source);
    return source;
}

} // namespace

std::unique_ptr<PictureSource> PictureSource::fromData(const QByteArray& data, tPictureFormat format) {
    if (const tCodec* codec = CodecOf(format))
        return Measured(codec->open(data));
    throw NotAPicture(QStringLiteral("not a picture kind the program reads"));
}

namespace {

struct tOpenedFile {
    std::unique_ptr<QFile> file;
    qint64 size = 0;
    tPictureFormat byName = tPictureFormat::Unknown;
};

tOpenedFile openPictureFile(const QString& path) {
    // A name without an extension is judged by its data alone; an extension the program does
    // not know is refused without reading.
    tOpenedFile opened;
    opened.byName = FormatOfExtension(path);
    const bool noExtension = QFileInfo(path).suffix().isEmpty();
    if (opened.byName == tPictureFormat::Unknown && !noExtension)
        throw NotAPicture(QStringLiteral("unknown extension .%1").arg(QFileInfo(path).suffix()));

    // Only a regular file is opened at all: a named pipe would block the open until a writer
    // came, a device like /dev/zero would never end. The name goes to the system as it came
    // (NativeName.h), so also a name that is no UTF-8 opens.
    const QByteArray native = TavoUnit::EncodeNativeName(path);
    if (const auto info = TavoUnit::StatNative(path)) {
        opened.size = info->st_size;
        if (S_ISDIR(info->st_mode))
            throw PictureReadError("Cannot read", path, QStringLiteral("it is a folder"));
        if (!S_ISREG(info->st_mode))
            throw NotAPicture(QStringLiteral("not a regular file"));
        if (info->st_size > kMaxFileBytes)
            throw NotAPicture(QStringLiteral("too large for a picture"));
    }
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        throw PictureReadError("Cannot open", path, QString::fromLocal8Bit(std::strerror(errno)));
    opened.file = std::make_unique<QFile>();
    if (!opened.file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw PictureReadError("Cannot open", path, opened.file->errorString());
    }
    return opened;
}

QByteArray readOrThrow(QFile& file, const QString& path, qint64 most) {
    QByteArray bytes = file.read(most);
    if (file.error() != QFileDevice::NoError)
        throw PictureReadError("Cannot read", path, file.errorString());
    return bytes;
}

// The rest of what the file holds after `data`, read in parts: asking the device for the whole
// limit at once would make it reserve that much first (gigabytes, for a file of a few kilobytes).
// Never more than the largest picture's file, also when the file grows while it is read.
QByteArray readTheRest(QFile& file, const QString& path, qint64 fileSize, QByteArray data) {
    try {
        data.reserve(qsizetype(std::min(fileSize, kMaxFileBytes) + 1));
        constexpr qint64 kPart = qint64(4) << 20;
        while (data.size() <= kMaxFileBytes) {
            const QByteArray part = readOrThrow(file, path, std::min(kPart, kMaxFileBytes + 1 - data.size()));
            if (part.isEmpty())
                break;
            data += part;
        }
    } catch (const std::bad_alloc&) {
        throw PictureReadError("Cannot read", path, QStringLiteral("not enough memory"));
    }
    if (data.size() > kMaxFileBytes)
        throw NotAPicture(QStringLiteral("too large for a picture"));
    return data;
}

} // namespace

std::unique_ptr<PictureSource> PictureSource::open(const QString& path) {
    tOpenedFile opened = openPictureFile(path);
    // A file named .jpg that is really a PNG (and so on) opens all the same.
    QByteArray data = readOrThrow(*opened.file, path, 64);
    const tPictureFormat byData = FormatOfSignature(data);
    const tPictureFormat format = byData != tPictureFormat::Unknown ? byData : opened.byName;
    // A JPEG is read as it decodes, never whole in memory; the other kinds' files are read first.
    if (format == tPictureFormat::Jpeg)
        return Measured(Codecs::OpenJpegFile(std::move(opened.file), std::move(data)));
    return fromData(readTheRest(*opened.file, path, opened.size, std::move(data)), format);
}

tPictureFile ReadPictureFile(const QString& path) {
    tOpenedFile opened = openPictureFile(path);
    tPictureFile read;
    read.bytes = readTheRest(*opened.file, path, opened.size, {});
    const tPictureFormat byData = FormatOfSignature(read.bytes.left(64));
    read.format = byData != tPictureFormat::Unknown ? byData : opened.byName;
    return read;
}

} // namespace TavoUnitGraphics
