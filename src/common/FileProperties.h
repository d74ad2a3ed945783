#pragma once

#include <QString>

namespace TavoUnit {

enum class tPropertiesTarget { File, Folder, FileNotFound, PathNotFound };

// What a Properties request names: a path ending in '/' is a folder, anything else a file;
// a blank path or a missing one is reported as not found.
tPropertiesTarget CheckPropertiesTarget(const QString& path);

} // namespace TavoUnit
