#pragma once

#include "picture/PictureSource.h"
#include "picture/RowFeed.h"
#include "picture/RowGate.h"
#include "picture/SaveType.h"
#include "settings/ImageParams.h"

#include <QIODevice>
#include <QImage>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>

namespace TavoUnitGraphics {

// The chosen name with the type's extension: the text after the last period of the file name
// is replaced, a name without one (or whose only period starts it) gets the extension added.
QString TargetPathFor(const QString& chosen, std::uint8_t saveType);

// Encodes the composed RGB888 bitmap. Throws PictureWriteError.
// The bitmap is taken by value: pass it with std::move when it is not needed afterwards, and a
// GIF is made in its memory.
// keep: EXIF and XMP for a JPEG or PNG file; GIF and BMP files carry none.
void WritePicture(QImage rgb, std::uint8_t saveType, const tImageParams& params, QIODevice& out,
                  const tRowGate& gate = {}, const tPictureMetadata& keep = {});

// The same from a feed of rows (JPEG, PNG and BMP into a file read them top down, a few at a
// time; GIF collects them all first).
void WritePictureRows(tRowFeed& rows, std::uint8_t saveType, const tImageParams& params, QIODevice& out,
                      const tPictureMetadata& keep = {});
// How many rows the writer of a type holds at once (released in order from the top): 0 when it
// needs the whole picture (GIF). BMP's count holds for a device that can seek, as files can.
int RowsHeldWhileWriting(std::uint8_t saveType, int width);
// Writes the file through a temporary file in its folder, renamed over the target only when
// complete: a failure leaves an existing file as it was and no partial file. Throws
// PictureWriteError.
void SavePictureFile(QImage rgb, std::uint8_t saveType, const tImageParams& params, const QString& target,
                     const tRowGate& gate = {}, const tPictureMetadata& keep = {});
void SavePictureRows(tRowFeed& rows, std::uint8_t saveType, const tImageParams& params, const QString& target,
                     const tPictureMetadata& keep = {});
// What both are made of: write(file) writes the contents into a temporary file in the target's
// folder, which becomes the target only once write has returned.
using tFileWriter = std::function<void(QIODevice&)>;
void SaveThroughTemporaryFile(const QString& target, const tFileWriter& write);

} // namespace TavoUnitGraphics
