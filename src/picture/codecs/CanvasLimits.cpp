/*
 * Decides whether a canvas of a given size can be written in the format of a save type, and words
 * the reason when it cannot. CanvasRefusal works down from the format's row to its sides and then
 * its own extra limit, returning the first objection. Both CheckCanvas overloads go through it and
 * turn a reason into an exception.
 */
#include "picture/codecs/CanvasLimits.h"

#include "picture/codecs/CodecTable.h"
#include "title/TitleLayout.h"

namespace TavoUnitGraphics {

namespace {

QString sizeText(qint64 width, qint64 height) {
    return QStringLiteral("%1 x %2 pixels").arg(width).arg(height);
}

} // namespace

std::optional<QString> CanvasRefusal(qint64 width, qint64 height, std::uint8_t saveType) {
    const tCodec* codec = CodecOfSaveType(saveType);
    // This test comes first because the later messages need the row's name. A format that can only
    // be read has no row here either, so it is refused too.
    if (!codec)
        return QStringLiteral("Not written: %1 of save type %2, which the program does not know")
            .arg(sizeText(width, height))
            .arg(saveType);
    if (width <= 0 || height <= 0)
        return QStringLiteral("Too large: %1 is no picture %2 can hold")
            .arg(sizeText(width, height), QLatin1String(codec->name));
    // A side equal to maxSide passes: 65500 is accepted for JPEG, 65501 is not.
    if (width > codec->maxSide || height > codec->maxSide)
        return QStringLiteral("Too large: %1 exceeds %2's %3")
            .arg(sizeText(width, height), QLatin1String(codec->name))
            .arg(codec->maxSide);
    // Runs only once both sides are positive and within maxSide. BMP's function relies on that: it
    // divides by the row's byte count, which a width of 0 would make 0.
    if (codec->canvasRefusal)
        if (auto refusal = codec->canvasRefusal(width, height))
            return QStringLiteral("Too large: %1 exceeds %2").arg(sizeText(width, height), *refusal);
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
