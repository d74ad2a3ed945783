#include "picture/road/SavePicture.h"

#include "common/NativeName.h"
#include "picture/PictureErrors.h"
#include "picture/codecs/CodecTable.h"
#include "picture/codecs/png/PngWriter.h"

#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TavoUnitGraphics {

QString TargetPathFor(const QString& chosen, std::uint8_t saveType) {
    const QString extension = SaveExtension(saveType);
    if (extension.isEmpty())
        return chosen;
    const qsizetype nameStart = chosen.lastIndexOf(QLatin1Char('/')) + 1;
    const qsizetype dot = chosen.lastIndexOf(QLatin1Char('.'));
    if (dot > nameStart)
        return chosen.left(dot) + extension;
    return chosen + extension;
}

void WritePictureRows(tRowFeed& rows, std::uint8_t saveType, const tImageParams& params, QIODevice& out,
                      const tPictureMetadata& keep) {
    // A writer's threads that cannot start leave their work to this thread (ForEachShare).
    if (const tCodec* codec = CodecOfSaveType(saveType))
        codec->write(rows, params, out, keep);
}

int RowsHeldWhileWriting(std::uint8_t saveType, int width) {
    const tCodec* codec = CodecOfSaveType(saveType);
    return codec ? codec->rowsHeld(width) : 1;
}

namespace {

// The last step of a save through the target's folder (dir): the complete temporary file takes
// the target's name. Where it may not replace, the system is asked to refuse a taken name in
// the same step (or, on file systems without that, to link the file under the name, which
// fails for a taken one), so no check before can go stale.
void PutInPlace(int dir, const QByteArray& temporary, const QByteArray& name, const QString& target,
                tReplace replace) {
    int result = 0;
    if (replace == tReplace::Allowed) {
        result = ::renameat(dir, temporary.constData(), dir, name.constData());
    } else {
        result = ::renameat2(dir, temporary.constData(), dir, name.constData(), RENAME_NOREPLACE);
        if (result != 0 && (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
            result = ::linkat(dir, temporary.constData(), dir, name.constData(), 0);
            if (result == 0)
                ::unlinkat(dir, temporary.constData(), 0);
        }
    }
    if (result == 0)
        return;
    const int error = errno;
    if (replace == tReplace::Never && error == EEXIST)
        throw TargetTaken(target);
    throw PictureWriteError("Cannot write", target, QString::fromLocal8Bit(std::strerror(error)));
}

[[noreturn]] void ThrowSystemError(const QString& target, int error) {
    throw PictureWriteError("Cannot write", target, QString::fromLocal8Bit(std::strerror(error)));
}

} // namespace

// The picture is written whole under a short temporary name of our own in the target's folder
// (reached through the folder's descriptor) and then put in place under the target's bytes: a
// name of up to the system's 255 bytes leaves room for it (a temporary named after the target
// would not), a name whose bytes are no UTF-8 (NativeName.h) is served as any other, and a save
// that may not replace never does. A file replaced keeps its permissions (but set-user and
// set-group bits, which a new file of the user's never carries).
void SaveThroughTemporaryFile(const QString& target, const tFileWriter& write, tReplace replace) {
    // A file replaced through a symbolic link is the file it names, as a save in place would
    // write it; a link to nothing is replaced itself rather than followed elsewhere.
    const QByteArray native = TavoUnit::EncodeNativeName(target);
    if (replace == tReplace::Allowed) {
        struct stat link {};
        if (::lstat(native.constData(), &link) == 0 && S_ISLNK(link.st_mode)) {
            // By the system's bytes: a name on the way that is no UTF-8 stays the name it is.
            const std::unique_ptr<char, decltype(&std::free)> real(::realpath(native.constData(), nullptr),
                                                                   &std::free);
            if (real) {
                SaveThroughTemporaryFile(TavoUnit::DecodeNativeName(real.get()), write, replace);
                return;
            }
        }
    }
    const qsizetype slash = native.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : native.left(slash);
    const QByteArray name = native.mid(slash + 1);
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        ThrowSystemError(target, errno);
    struct CloseDir {
        int fd;
        ~CloseDir() { ::close(fd); }
    } closeDir{dir};

    struct stat existing {};
    const bool keepMode = replace == tReplace::Allowed &&
                          ::fstatat(dir, name.constData(), &existing, 0) == 0 && S_ISREG(existing.st_mode);
    const mode_t mode = keepMode ? 0600 : 0666; // a new file: less the umask, as any
    // A file without a name while it is written, where the file system can: a program killed
    // meanwhile leaves nothing behind. Else a short name of our own, removed on every way out.
    static std::atomic<int> counter{0};
    const QByteArray temporary =
        ".ornalis-" + QByteArray::number(qint64(::getpid())) + '-' + QByteArray::number(counter++) + ".part";
    // The nameless file is named through /proc at the end: without it (a chroot), a named one.
    static const bool procMounted = ::access("/proc/self/fd", X_OK) == 0;
    int fd = procMounted ? ::openat(dir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode) : -1;
    const bool nameless = fd >= 0;
    if (!nameless)
        fd = ::openat(dir, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0)
        ThrowSystemError(target, errno);
    struct CloseAndRemove {
        int dir, fd;
        const QByteArray& name;
        bool named;
        ~CloseAndRemove() {
            ::close(fd);
            if (named)
                ::unlinkat(dir, name.constData(), 0);
        }
    } cleanup{dir, fd, temporary, !nameless};
    {
        QFile file;
        if (!file.open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
            throw PictureWriteError("Cannot write", target, file.errorString());
        write(file);
        if (!file.flush() || file.error() != QFileDevice::NoError)
            throw PictureWriteError("Cannot write", target, file.errorString());
    }
    if (keepMode && ::fchmod(fd, existing.st_mode & 0777) != 0 && errno != EPERM)
        ThrowSystemError(target, errno);
    if (::fsync(fd) != 0)
        ThrowSystemError(target, errno);
    if (nameless) {
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
        if (replace == tReplace::Never) {
            // Named straight under the target's name: the system refuses a taken one.
            if (::linkat(AT_FDCWD, self.constData(), dir, name.constData(), AT_SYMLINK_FOLLOW) == 0)
                return;
            if (errno == EEXIST)
                throw TargetTaken(target);
            ThrowSystemError(target, errno);
        }
        if (::linkat(AT_FDCWD, self.constData(), dir, temporary.constData(), AT_SYMLINK_FOLLOW) != 0)
            ThrowSystemError(target, errno);
        cleanup.named = true;
    }
    PutInPlace(dir, temporary, name, target, replace);
    cleanup.named = false;
}

void SavePictureRows(tRowFeed& rows, std::uint8_t saveType, const tImageParams& params, const QString& target,
                     const tPictureMetadata& keep) {
    SaveThroughTemporaryFile(target,
                             [&](QIODevice& out) { WritePictureRows(rows, saveType, params, out, keep); });
}

} // namespace TavoUnitGraphics
