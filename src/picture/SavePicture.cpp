#include "picture/SavePicture.h"

#include "common/NativeName.h"
#include "picture/CanvasLimits.h"
#include "picture/Codecs.h"
#include "picture/PictureErrors.h"
#include "picture/PngWriter.h"

#include <QFileInfo>
#include <QSaveFile>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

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

namespace {

void writeRows(tRowFeed& rows, std::uint8_t saveType, const tImageParams& params, QIODevice& out,
               const tPictureMetadata& keep) {
    switch (saveType) {
    case stGif:
        // The transparency switch reaches the writer after the picture and so never applies:
        // the file has no transparent colour.
        Codecs::WriteGif(rows, out);
        break;
    case stJpeg:
        Codecs::WriteJpeg(rows, params.JPG_Quality, out, keep);
        break;
    case stBmp:
        Codecs::WriteBmp(rows, out);
        break;
    case stPng:
        Codecs::WritePng(rows, params.PNG_Level, out, keep);
        break;
    default:
        break;
    }
}

} // namespace

void WritePictureRows(tRowFeed& rows, std::uint8_t saveType, const tImageParams& params, QIODevice& out,
                      const tPictureMetadata& keep) {
    try {
        writeRows(rows, saveType, params, out, keep);
    } catch (const std::system_error& e) { // a worker thread that could not start
        throw PictureWriteError(
            QStringLiteral("no thread to write on: %1").arg(QString::fromLocal8Bit(e.what())));
    }
}

int RowsHeldWhileWriting(std::uint8_t saveType, int width) {
    switch (saveType) {
    case stJpeg:
        return 1;
    case stPng:
        return PngRowsInFlight(width);
    case stBmp:
        return Codecs::BmpRowsInFlight(width);
    default:
        return 1; // GIF copies each row into its own bitmap as it comes
    }
}

namespace {

// A file whose name holds bytes that are no UTF-8 (NativeName.h): Qt cannot name it, so the
// picture is written whole under a temporary name of our own in the target's folder (reached
// through the folder's descriptor) and then renamed to the target's bytes.
void SaveUnderRawName(const QString& target, const tFileWriter& write) {
    const QByteArray native = TavoUnit::EncodeNativeName(target);
    const qsizetype slash = native.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : native.left(slash);
    const QByteArray name = native.mid(slash + 1);
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        throw PictureWriteError(
            QStringLiteral("Cannot write %1: %2").arg(target, QString::fromLocal8Bit(std::strerror(errno))));
    struct CloseDir {
        int fd;
        ~CloseDir() { ::close(fd); }
    } closeDir{dir};
    static std::atomic<int> counter{0};
    const QByteArray temporary =
        ".ornalis-" + QByteArray::number(qint64(::getpid())) + '-' + QByteArray::number(counter++) + ".part";
    SaveThroughTemporaryFile(
        QStringLiteral("/proc/self/fd/%1/%2").arg(dir).arg(QString::fromLatin1(temporary)), write);
    if (::renameat(dir, temporary.constData(), dir, name.constData()) != 0) {
        const int error = errno;
        ::unlinkat(dir, temporary.constData(), 0);
        throw PictureWriteError(
            QStringLiteral("Cannot write %1: %2").arg(target, QString::fromLocal8Bit(std::strerror(error))));
    }
}

} // namespace

void SaveThroughTemporaryFile(const QString& target, const tFileWriter& write) {
    if (TavoUnit::HasRawBytes(target)) {
        SaveUnderRawName(target, write);
        return;
    }
    QSaveFile file(target);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        throw PictureWriteError(QStringLiteral("Cannot write %1: %2").arg(target, file.errorString()));
    write(file); // on a throw the temporary file goes away
    if (!file.commit())
        throw PictureWriteError(QStringLiteral("Cannot write %1: %2").arg(target, file.errorString()));
}

void SavePictureRows(tRowFeed& rows, std::uint8_t saveType, const tImageParams& params, const QString& target,
                     const tPictureMetadata& keep) {
    SaveThroughTemporaryFile(target,
                             [&](QIODevice& out) { WritePictureRows(rows, saveType, params, out, keep); });
}

void SaveTitledPicture(tRowFeed& picture, const tTitleComposition& composition, std::uint8_t saveType,
                       const tImageParams& params, const QString& target, const tPictureMetadata& keep) {
    CheckCanvas(composition.layout, saveType);
    tComposedFeed rows(composition, &picture);
    SaveThroughTemporaryFile(target, [&](QIODevice& out) {
        try {
            WritePictureRows(rows, saveType, params, out, keep);
        } catch (...) {
            rows.abandon();
            rows.endWriting(); // the picture's own error, where it had one, is the one to tell
            throw;
        }
        rows.endWriting(); // before the file takes the target's place
    });
}

} // namespace TavoUnitGraphics
