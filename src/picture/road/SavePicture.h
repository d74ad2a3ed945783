#pragma once

#include "picture/PictureSource.h"
#include "picture/SaveType.h"
#include "picture/road/RowFeed.h"
#include "settings/ImageParams.h"

#include <QIODevice>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>

namespace TavoUnitGraphics {

// Whether a save may replace a file of the target's name. Never: the name is taken only if it is
// still free when the file is complete (TargetTaken otherwise), whatever was checked before.
enum class tReplace { Allowed, Never };

// The chosen name with the type's extension: the text after the last period of the file name
// is replaced, a name without one (or whose only period starts it) gets the extension added.
QString TargetPathFor(const QString& chosen, std::uint8_t saveType);

// The one writer entry: the rows of a feed, top down, as a file of the type (GIF collects them
// into one bitmap as they come; JPEG, PNG and BMP into a file take a few at a time). Throws
// PictureWriteError. keep: EXIF and XMP for a JPEG or PNG file; GIF and BMP files carry none.
void WritePictureRows(tRowFeed& rows, std::uint8_t saveType, const tImageParams& params, QIODevice& out,
                      const tPictureMetadata& keep = {});
// How many rows the writer of a type holds at once (released in order from the top). BMP's count
// holds for a device that can seek, as files can.
int RowsHeldWhileWriting(std::uint8_t saveType, int width);
// Writes the file through a temporary file in its folder, renamed over the target only when
// complete: a failure leaves an existing file as it was and no partial file. Throws
// PictureWriteError.
void SavePictureRows(tRowFeed& rows, std::uint8_t saveType, const tImageParams& params, const QString& target,
                     const tPictureMetadata& keep = {});

// What a save is made of: write(file) writes the contents into a temporary file in the target's
// folder, which becomes the target only once write has returned.
using tFileWriter = std::function<void(QIODevice&)>;
void SaveThroughTemporaryFile(const QString& target, const tFileWriter& write,
                              tReplace replace = tReplace::Allowed);

} // namespace TavoUnitGraphics
