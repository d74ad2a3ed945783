/*
 * Decides whether a canvas can be written in a given save type, testing the sides first and then
 * the sizes particular to BMP and GIF. One function hands back the refusal as text for the user,
 * and the CheckCanvas overloads throw that same text.
 */
#include "picture/road/CanvasLimits.h"

#include "picture/codecs/CodecTable.h"
#include "title/TitleLayout.h"

namespace TavoUnitGraphics {

namespace {

struct tTypeLimit {
    const char* name;
    qint64 side;
};

// A save type without a codec is held to PNG's name and limit.
tTypeLimit LimitOf(std::uint8_t saveType) {
    const tCodec* codec = CodecOfSaveType(saveType);
    return codec ? tTypeLimit{codec->name, codec->maxSide} : tTypeLimit{"PNG", 0x7FFFFFFF};
}

QString sizeText(qint64 width, qint64 height) {
    return QStringLiteral("%1 x %2 pixels").arg(width).arg(height);
}

} // namespace

std::optional<QString> CanvasRefusal(qint64 width, qint64 height, std::uint8_t saveType) {
    const tTypeLimit limit = LimitOf(saveType);
    // Must come first: a width of 0 would make rowBytes 0 and the BMP division below fail.
    if (width <= 0 || height <= 0)
        return QStringLiteral("Too large: %1 is no picture %2 can hold")
            .arg(sizeText(width, height), QLatin1String(limit.name));
    if (width > limit.side || height > limit.side)
        return QStringLiteral("Too large: %1 exceeds %2's %3")
            .arg(sizeText(width, height), QLatin1String(limit.name))
            .arg(limit.side);
    if (saveType == stBmp) { // the file's size is a 32-bit field
        // Rows are padded to a multiple of 4 bytes: width 5 gives 15, stored as 16.
        const qint64 rowBytes = (width * 3 + 3) & ~qint64(3);
        // At width 10000 a row takes 30000 bytes, so 143165 rows pass and 143166 are refused.
        if (height > (qint64(0xFFFFFFFF) - 54) / rowBytes)
            return QStringLiteral("Too large: %1 exceeds BMP's 4 GiB file").arg(sizeText(width, height));
    }
    if (saveType == stGif && PixelBufferTooLarge(width, height)) // quantized in one bitmap
        return QStringLiteral("Too large: %1 exceeds the %2 GiB a GIF is made in")
            .arg(sizeText(width, height))
            .arg(kMaxPixelBytes >> 30);
    return std::nullopt;
}

void CheckCanvas(qint64 width, qint64 height, std::uint8_t saveType) {
    if (const auto refusal = CanvasRefusal(width, height, saveType))
        throw CanvasTooLarge(*refusal);
}

void CheckCanvas(const tTitleLayout& layout, std::uint8_t saveType) {
    CheckCanvas(layout.canvasWidth, layout.canvasHeight, saveType);
}

} // namespace TavoUnitGraphics
