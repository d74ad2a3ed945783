#pragma once

#include <QByteArray>
#include <QString>

namespace SafeFile {

// Writes the whole file through a temporary file in the same folder and renames it over the
// target only when everything is on disk, so a failed or interrupted write leaves the old file
// as it was and no partial file behind. Returns false (with the reason in *error) on failure.
bool writeAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);

} // namespace SafeFile
