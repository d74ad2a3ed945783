#include "common/AppPaths.h"

#include <QDir>
#include <QFileInfo>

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

// The folder is made for this user alone where it is missing; one that is there must be a real
// folder (no link) of this user's, which only this user may write.
bool madePrivate(const QString& folder) {
    const QByteArray native = QFile::encodeName(folder);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    return ::lstat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
           (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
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
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder) || !madePrivate(folder)) {
        folder = cacheFolder();
        if (!QDir().mkpath(QFileInfo(folder).absolutePath()) || !madePrivate(folder))
            return {};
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
