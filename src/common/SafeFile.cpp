/*
 * Replaces a file whole or not at all, checks that a name is a plain file of limited size, and
 * ignores the file-size signal.
 */
#include "common/SafeFile.h"

#include <QFile>
#include <QSaveFile>

#include <csignal>

#include <sys/stat.h>

namespace SafeFile {

bool writeAtomically(const QString& path, const QByteArray& bytes, QString* error) {
    QSaveFile file(path);
    // Without this Qt might write straight into the target where no temporary file can be made,
    // and a failure would then damage the old contents.
    file.setDirectWriteFallback(false);
    bool ok = file.open(QIODevice::WriteOnly);
    ok = ok && file.write(bytes) == bytes.size();
    ok = ok && file.commit();
    if (!ok) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
    }
    return ok;
}

std::optional<QString> notAPlainFile(const QString& path, qint64 maxBytes) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt; // not there: made by the first write
    if (!S_ISREG(info.st_mode))
        return QStringLiteral("not a regular file");
    // Shifting by 20 turns bytes into MiB: 16777216 gives 16.
    if (info.st_size > maxBytes)
        return QStringLiteral("larger than %1 MiB").arg(maxBytes >> 20);
    return std::nullopt;
}

void ignoreFileSizeSignal() {
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace SafeFile
