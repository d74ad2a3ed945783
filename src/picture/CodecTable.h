#pragma once

#include "picture/PictureFormat.h"
#include "picture/PictureSource.h"
#include "picture/RowFeed.h"
#include "settings/ImageParams.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <memory>

namespace TavoUnitGraphics {

// Everything the program knows of a picture format, in one row: opening a file, saving one, the
// command line's --type and the limits of a titled canvas all read it. A new format is a codec
// and a row here.
struct tCodec {
    tPictureFormat format;
    std::uint8_t saveType;                     // the save dialog's number (tSaveType)
    const char* name;                          // as reports name it: "JPEG"
    std::array<const char*, 2> names;          // as --type and extensions name it, lower case ("" for none)
    bool (*hasSignature)(QByteArrayView head); // the file's first bytes say it is one
    std::unique_ptr<PictureSource> (*open)(QByteArray data);
    void (*write)(tRowFeed& rows, const tImageParams& params, QIODevice& out, const tPictureMetadata& keep);
    int (*rowsHeld)(int width); // the rows its writer holds at once
    qint64 maxSide;             // the longest side its files can hold
    bool keepsMetadata;         // EXIF, XMP and IPTC go into its files
};

// Every format, in the save dialog's order.
const std::array<tCodec, 4>& CodecTable();

// The row of a format, of a save type, or of a name (--type's, or an extension: any case); null
// for none.
const tCodec* CodecOf(tPictureFormat format);
const tCodec* CodecOfSaveType(std::uint8_t saveType);
const tCodec* CodecNamed(QStringView name);

// By extension, without regard to case: .gif; .jpg and .jpeg; .bmp; .png.
tPictureFormat FormatOfExtension(const QString& path);

// By the first bytes of the data (a file's content, not its name, says what it is).
tPictureFormat FormatOfSignature(QByteArrayView head);

} // namespace TavoUnitGraphics
