#pragma once

#include "picture/PictureSource.h"
#include "picture/RowGate.h"
#include "settings/ImageParams.h"

#include <QIODevice>
#include <QImage>
#include <QString>

#include <array>
#include <cstdint>

namespace TavoUnitGraphics {

// The save dialog's types: 1 GIF, 2 JPEG, 3 BMP, 4 PNG.
enum tSaveType : std::uint8_t { stGif = 1, stJpeg = 2, stBmp = 3, stPng = 4 };

inline constexpr std::array<const char*, 5> SaveExtensions{"", ".gif", ".jpg", ".bmp", ".png"};

// The chosen name with the type's extension: the text after the last period of the file name
// is replaced, a name without one (or whose only period starts it) gets the extension added.
QString TargetPathFor(const QString& chosen, std::uint8_t saveType);

// Encodes the composed RGB888 bitmap. Throws PictureWriteError.
// The bitmap is taken by value: pass it with std::move when it is not needed afterwards, and a
// GIF is made in its memory.
// keep: EXIF and XMP for a JPEG or PNG file; GIF and BMP files carry none.
void WritePicture(QImage rgb, std::uint8_t saveType, const tImageParams& params, QIODevice& out,
                  const tRowGate& gate = {}, const tPictureMetadata& keep = {});

// Writes the file through a temporary file in its folder, renamed over the target only when
// complete: a failure leaves an existing file as it was and no partial file. Throws
// PictureWriteError.
void SavePictureFile(QImage rgb, std::uint8_t saveType, const tImageParams& params, const QString& target,
                     const tRowGate& gate = {}, const tPictureMetadata& keep = {});

} // namespace TavoUnitGraphics
