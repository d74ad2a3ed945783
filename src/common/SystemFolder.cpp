/*
 * Maps a folder kind to a path: the current and temporary folders are asked of Qt, the others are
 * fixed.
 */
#include "common/SystemFolder.h"

#include <QDir>

namespace TavoUnit {

QString SystemFolder(std::uint8_t kind, bool addSeparator) {
    QString path;
    switch (kind) {
    case 0:
        path = QDir::currentPath();
        break;
    case 1:
        path = QStringLiteral("/usr");
        break;
    case 2:
        path = QStringLiteral("/usr/lib");
        break;
    case 3:
        path = QStringLiteral("/opt");
        break;
    case 4:
        path = QDir::tempPath();
        if (!path.endsWith(QLatin1Char('/')))
            path += QLatin1Char('/');
        break;
    case 5:
        path = QStringLiteral("/etc");
        break;
    case 6:
        path = QStringLiteral("/usr/share/fonts");
        break;
    default:
        // An unknown kind leaves the path empty.
        break;
    }
    // The test avoids a double slash when the current folder is "/" or the temporary folder
    // already got its own.
    if (addSeparator && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

} // namespace TavoUnit
