#pragma once

#include "picture/codecs/Codec.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <cstdint>
#include <vector>

namespace TavoUnitGraphics {

// Every format, in the order the dialogs list them: the save dialog's four first. A new format is
// a folder of its own (its reader, its writer where it has one, and its row) and a line here.
const std::array<const tCodec*, 9>& CodecTable();
// The rows with a writer, in the same order: the save dialog's types.
const std::vector<const tCodec*>& WritableCodecs();

// The row of a format, of a save type, or of a name (--type's, or an extension: any case); null
// for none.
const tCodec* CodecOf(tPictureFormat format);
const tCodec* CodecOfSaveType(std::uint8_t saveType);
const tCodec* CodecNamed(QStringView name);

// By extension, without regard to case: .gif; .jpg and .jpeg; .bmp; .png.
tPictureFormat FormatOfExtension(const QString& path);

// By the first bytes of the data (a file's content, not its name, says what it is).
tPictureFormat FormatOfSignature(QByteArrayView head);

// The extension a file of the save type is written with (".jpg"); empty for none.
QString SaveExtension(std::uint8_t saveType);

// The file dialogs' filters, written out as they show: opening, every picture first and then each
// format with all its extensions; saving, each format with the extension it writes.
QStringList OpenFilters();
QStringList SaveFilters();

// The --type names of the writable rows, as help and errors list them: "gif, jpeg, bmp or png".
QString TypeNames();

} // namespace TavoUnitGraphics
