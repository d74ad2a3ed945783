#include "common/AppPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QSysInfo>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace AppPaths {

namespace {

QString xdgFolder(const char* variable, const QString& homeRelative) {
    QString base = qEnvironmentVariable(variable);
    // The XDG rules ignore relative paths.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QLatin1Char('/') + homeRelative;
    return QDir::cleanPath(base) + QStringLiteral("/ornalis");
}

// A folder of this user's that only this user may write: a real folder, not a link.
bool ownedAndUnshared(const QByteArray& native, mode_t forbidden) {
    struct stat st {};
    return ::lstat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
           (st.st_mode & forbidden) == 0;
}

// The folder is made for this user alone where it is missing; one that is there must be a real
// folder (no link) of this user's, and is made private (0700) if it was not.
bool madePrivate(const QString& folder) {
    const QByteArray native = QFile::encodeName(folder);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    if (ownedAndUnshared(native, 077))
        return true;
    return ownedAndUnshared(native, 0) && ::chmod(native.constData(), 0700) == 0 &&
           ownedAndUnshared(native, 077);
}

} // namespace

QString withExtension(const QString& path, const QString& extension) {
    const QFileInfo info(path);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString folder = path.left(path.size() - name.size());
    return folder + stem + extension;
}

bool folderWritable(const QString& folder) {
    const QByteArray native = QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder);
    return ::access(native.constData(), W_OK | X_OK) == 0;
}

bool installedExecutable(const QString& executablePath) {
    const QString folder = QFileInfo(executablePath).absolutePath();
    // The system's program folders only: a build tree or a copy of its own under /usr/src or
    // /usr/local/ornalis keeps its files beside itself as anywhere else.
    for (const char* system : {"/usr/bin", "/usr/sbin", "/usr/games", "/usr/local/bin", "/usr/local/sbin",
                               "/usr/local/games", "/bin", "/sbin"})
        if (folder == QLatin1String(system))
            return true;
    // The install rules put the desktop entry at this path relative to the programs' folder.
    return QFileInfo::exists(folder + QStringLiteral("/" ORNALIS_INSTALLED_DESKTOP_ENTRY));
}

QString besideExecutableOr(const QString& executablePath, const QString& extension,
                           const QString& fallbackFolder) {
    const QString beside = withExtension(executablePath, extension);
    if (!installedExecutable(executablePath) && folderWritable(QFileInfo(beside).absolutePath()))
        return beside;
    return fallbackFolder + QStringLiteral("/ornalis") + extension;
}

QString configFolder() {
    return xdgFolder("XDG_CONFIG_HOME", QStringLiteral(".config"));
}
QString stateFolder() {
    return xdgFolder("XDG_STATE_HOME", QStringLiteral(".local/state"));
}

QString cacheFolder() {
    return xdgFolder("XDG_CACHE_HOME", QStringLiteral(".cache"));
}

QString privateRunFolder(const QString& subfolder) {
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // The session's own folder, as the system made it (private to the user: no one else writes).
    const bool runtime = !folder.isEmpty() && QDir::isAbsolutePath(folder) &&
                         ownedAndUnshared(QFile::encodeName(folder), S_IWGRP | S_IWOTH);
    if (!runtime) {
        // A folder of this machine's in the user's cache (a home on a network is shared by
        // machines, each of which runs a copy of its own); where the home is of no use, one
        // in the temporary folder under the user's number, the first of a few names that is
        // the user's own or can be made.
        QString host = QSysInfo::machineHostName();
        host.replace(QLatin1Char('/'), QLatin1Char('_'));
        const QString cache = cacheFolder();
        folder = cache + QStringLiteral("/run-") + (host.isEmpty() ? QStringLiteral("localhost") : host);
        if (!QDir().mkpath(QFileInfo(cache).absolutePath()) || !madePrivate(cache) || !madePrivate(folder)) {
            folder.clear();
            const QString base = QDir::tempPath() + QStringLiteral("/ornalis-") + QString::number(::getuid());
            for (int attempt = 0; attempt < 16 && folder.isEmpty(); ++attempt) {
                const QString candidate =
                    attempt == 0 ? base : base + QLatin1Char('-') + QString::number(attempt);
                if (madePrivate(candidate))
                    folder = candidate;
            }
            if (folder.isEmpty())
                return {};
        }
    }
    if (subfolder.isEmpty())
        return folder;
    folder += QLatin1Char('/') + subfolder;
    return madePrivate(folder) ? folder : QString();
}

QString settingsPath(const QString& executablePath) {
    return besideExecutableOr(executablePath, QStringLiteral(".ini"), configFolder());
}

QString logPath(const QString& executablePath) {
    return besideExecutableOr(executablePath, QStringLiteral(".log"), stateFolder());
}

} // namespace AppPaths
