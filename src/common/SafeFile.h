#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace SafeFile {

// Writes the whole file through a temporary file in the same folder and renames it over the
// target only when everything is on disk, so a failed or interrupted write leaves the old file
// as it was and no partial file behind. Returns false (with the reason in *error) on failure.
bool writeAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// A write past the file-size limit (ulimit -f) kills the process by SIGXFSZ unless the signal
// is ignored; ignored, the write fails with EFBIG and is reported like a full disk, and the
// user's work and the rest of a batch go on. Called once at start by both programs.
void ignoreFileSizeSignal();

// The program's own small files (the settings, the log) are plain files of a few kilobytes: why
// the name is not one (a device, a pipe, a folder, or larger than maxBytes), or nothing when it
// is one or is not there at all. Opening a pipe would wait for a writer, reading a device might
// never end.
inline constexpr qint64 kMaxOwnFileBytes = qint64(16) << 20;
std::optional<QString> notAPlainFile(const QString& path, qint64 maxBytes = kMaxOwnFileBytes);

} // namespace SafeFile
