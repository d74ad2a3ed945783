/*
 * Finds out whether this is the first copy by locking a file in the given folder; the lock, not
 * the file's presence, decides, so a lock file left by an ended copy blocks nobody.
 */
#include "app/SingleInstance.h"

#include "common/AppPaths.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SingleInstance {

QString RuntimeFolder() {
    return AppPaths::privateRunFolder();
}

tInstanceCheck Acquire(const QString& name, int size, const QString& folder) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || size == 0)
        return tInstanceCheck::IncorrectParameter;
    if (folder.isEmpty() || trimmed.contains(QLatin1Char('/')))
        return tInstanceCheck::AllocationFailed;

    const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + trimmed + QStringLiteral(".lock"));
    // Close-on-exec keeps a program started from here from inheriting the descriptor and holding
    // the lock on.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return tInstanceCheck::AllocationFailed;

    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Read before close, which may change errno.
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return held ? tInstanceCheck::AlreadyRunning : tInstanceCheck::AllocationFailed;
    }
    // Kept open on purpose for the whole run: closing it would let a second copy in.
    return tInstanceCheck::First;
}

} // namespace SingleInstance
