#pragma once

#include "picture/PictureFormat.h"
#include "picture/PictureSource.h"
#include "picture/road/RowFeed.h"
#include "settings/ImageParams.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

namespace TavoUnitGraphics {

// Everything the program knows of a picture format, in one row: opening a file, saving one, the
// dialogs' filters, the command line's --type and the limits of a titled canvas all read it. Each
// format's folder defines its row; the table (CodecTable.h) lists them.
struct tCodec {
    tPictureFormat format;
    std::uint8_t saveType;                     // the save dialog's number (tSaveType)
    const char* name;                          // as reports name it: "JPEG"
    const char* typeName;                      // as --type names it: "jpeg"
    std::array<const char*, 2> extensions;     // lower case, the one written first ("" for none)
    const char* kind;                          // as the file dialogs name its files
    const char* title;                         // as the image parameters window names the type
    bool (*hasSignature)(QByteArrayView head); // the file's first bytes say it is one
    std::unique_ptr<PictureSource> (*open)(QByteArray data);
    void (*write)(tRowFeed& rows, const tImageParams& params, QIODevice& out, const tPictureMetadata& keep);
    int (*rowsHeld)(int width); // the rows its writer holds at once
    qint64 maxSide;             // the longest side its files can hold
    // What else its files or its writer cannot hold of a canvas this size, as the user is told
    // it ("Too large: ... exceeds BMP's 4 GiB file"); null where nothing else limits it.
    std::optional<QString> (*canvasRefusal)(qint64 width, qint64 height);
    bool keepsMetadata; // EXIF, XMP and IPTC go into its files
};

} // namespace TavoUnitGraphics
