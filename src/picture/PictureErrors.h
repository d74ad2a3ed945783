#pragma once

#include <QIODevice>
#include <QString>

#include <cerrno>
#include <cstring>

#include <stdexcept>

namespace TavoUnitGraphics {

// The file is readable but holds no picture the program accepts: an unknown kind, damaged or
// truncated data, or dimensions too large to hold. The user is told "Load failed".
class NotAPicture : public std::runtime_error {
public:
    explicit NotAPicture(const QString& why) : std::runtime_error(why.toStdString()) {}
};

// An error about a file: what() says it whole ("Cannot write out.jpg: No space left on device"),
// reason() only why ("No space left on device"), for a report that names the file itself.
class FileError : public std::runtime_error {
public:
    explicit FileError(const QString& why) : std::runtime_error(why.toStdString()), reason_(why) {}
    FileError(const char* action, const QString& path, const QString& why)
        : std::runtime_error(QStringLiteral("%1 %2: %3").arg(QLatin1String(action), path, why).toStdString()),
          reason_(why) {}
    const QString& reason() const { return reason_; }

private:
    QString reason_;
};

// The file cannot be opened or read; this goes to the error log.
class PictureReadError : public FileError {
public:
    using FileError::FileError;
};

// A picture could not be written.
class PictureWriteError : public FileError {
public:
    using FileError::FileError;
};

// A picture that cannot be titled without decoding it (a CMYK JPEG, for one): what() says why.
class LosslessRefusal : public std::runtime_error {
public:
    explicit LosslessRefusal(const QString& why) : std::runtime_error(why.toStdString()) {}
};

// A save that may not replace a file found its name taken when the file was ready: another
// program wrote there during the save. Nothing of the save is left behind.
class TargetTaken : public PictureWriteError {
public:
    explicit TargetTaken(const QString& target)
        : PictureWriteError("Cannot write", target, QStringLiteral("it exists")) {}
};

// Why a write to `out` failed: the device's own text, or else the system's for `error` (pass
// errno as it stood right after the failed write). A short write (the disk filled or the
// file-size limit was reached part-way) leaves the device without a text of its own.
inline QString WriteFailure(const QIODevice& out, int error) {
    const QString text = out.errorString();
    if (error != 0 && (text.isEmpty() || text == QLatin1String("Unknown error")))
        return QString::fromLocal8Bit(std::strerror(error));
    return text;
}

// No picture is taken on whose pixels would need more than this (RGB, 3 bytes a pixel).
inline constexpr qint64 kMaxPixelBytes = qint64(1) << 30;

// Nor is a file read beyond this: a picture's file needs at most about half again the room of its
// pixels (GIF's 12-bit codes for 8-bit pixels are the worst case; BMP padding and PNG's stored
// blocks need less).
inline constexpr qint64 kMaxFileBytes = kMaxPixelBytes + kMaxPixelBytes / 2;

inline bool PixelBufferTooLarge(qint64 width, qint64 height) {
    return width <= 0 || height <= 0 || width > kMaxPixelBytes / 3 / height;
}

// Nor a picture of more pixels than this, also where its rows stream through a few at a time:
// the work of decoding and writing it grows with its area, and a few bytes of header can claim
// any area.
inline constexpr qint64 kMaxPicturePixels = qint64(1) << 31;

} // namespace TavoUnitGraphics
