#pragma once

#include "picture/PictureErrors.h"
#include "picture/SaveType.h"

#include <QString>

#include <cstdint>
#include <optional>

struct tTitleLayout;

namespace TavoUnitGraphics {

// A titled picture that cannot be made as asked: its text is the one line the user is shown.
class CanvasTooLarge : public PictureWriteError {
public:
    using PictureWriteError::PictureWriteError;
};

// The one check every titled file passes before anything is allocated or written: the canvas'
// sides (worked out in 64 bits) against what the type can hold (65,535 for GIF, 65,500 for JPEG,
// 2^31 - 1 for PNG and BMP, and BMP's 4 GiB file), and, for a type whose writer needs the whole
// bitmap (GIF), that bitmap against the in-memory limit. Nothing when it can be made, else why
// not: "Too large: 70010 x 4030 pixels exceeds JPEG's 65500".
std::optional<QString> CanvasRefusal(qint64 width, qint64 height, std::uint8_t saveType);
// The same for a layout, or for the sides a writer was handed; throws CanvasTooLarge.
void CheckCanvas(const tTitleLayout& layout, std::uint8_t saveType);
void CheckCanvas(qint64 width, qint64 height, std::uint8_t saveType);

} // namespace TavoUnitGraphics
