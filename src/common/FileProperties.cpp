/*
 * Sorts a path by its trailing slash and by what is on disk.
 */
#include "common/FileProperties.h"

#include <QFileInfo>

namespace TavoUnit {

tPropertiesTarget CheckPropertiesTarget(const QString& path) {
    if (path.trimmed().isEmpty())
        return tPropertiesTarget::FileNotFound;
    const QFileInfo info(path);
    if (path.endsWith(QLatin1Char('/')))
        return info.isDir() ? tPropertiesTarget::Folder : tPropertiesTarget::PathNotFound;
    // A folder named without its slash is reported as a missing file.
    return info.exists() && !info.isDir() ? tPropertiesTarget::File : tPropertiesTarget::FileNotFound;
}

} // namespace TavoUnit
