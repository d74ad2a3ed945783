#pragma once

#include "title/TitleLayout.h"

#include <QImage>

#include <functional>

namespace TavoUnitGraphics {

// Puts the picture's pixels (RGB) at the given top-left corner, rows stride bytes apart.
using tPictureDrawer = std::function<void(uchar* topLeft, qsizetype stride)>;

// The composed picture in one RGB888 bitmap of the layout's size: the border colour round
// everything, the picture in its place (drawn by drawPicture, straight into the bitmap), and
// the title strip in the background colour with the title in the title font, clipped at the
// strip's edges.
QImage RenderTitledPicture(const tTitleLayout& layout, const tTitleSettings& settings, const QFont& font,
                           const QString& title, const tPictureDrawer& drawPicture);

// The border and the title strip in a bitmap of the layout's size, the picture's place left
// for the picture (RenderTitledPicture is this, then the picture).
QImage RenderTitleFrame(const tTitleLayout& layout, const tTitleSettings& settings, const QFont& font,
                        const QString& title);

// The same for a picture already in memory.
QImage RenderTitledPicture(const tTitleLayout& layout, const tTitleSettings& settings, const QFont& font,
                           const QString& title, const QImage& picture);

// Just the title strip, P x T (the preview draws it too).
QImage RenderTitleStrip(const tTitleLayout& layout, const tTitleSettings& settings, const QFont& font,
                        const QString& title);

} // namespace TavoUnitGraphics
