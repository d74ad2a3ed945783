#pragma once

#include "picture/road/TitleComposition.h"

#include <QImage>

#include <cstring>
#include <vector>

namespace TavoUnitGraphics {

// The picture's part of a composed row, copied from a decoded RGB888 picture: what the preview
// and the scaled view hand ComposeRowPart.
inline auto CopyFromPicture(const QImage& picture) {
    return [&picture](int y, int left, int pixels, uchar* to) {
        if (y >= picture.height() || left + pixels > picture.width())
            return false; // the layout is newer than the picture (never while it is shown)
        std::memcpy(to, picture.constScanLine(y) + std::size_t(left) * 3, std::size_t(pixels) * 3);
        return true;
    };
}

// The composed picture made smaller for the preview, from the very rows Save writes (so the
// title strip shows its true proportion) with an area filter: each pixel of the scaled picture is
// the mean of the canvas area it covers, canvas pixels on its edges counted by the part of them
// it covers. Made once for a scale over the picture workers; after the title's text changes,
// only the rows that show the strip are made again.
class tScaledComposition {
public:
    // Every row. False (and no image) when the memory or a thread could not be had.
    bool build(const tTitleComposition& composition, const QImage& picture, QSize size);
    // Again only the scaled rows that show canvas rows [top, bottom), after they changed.
    bool refresh(const tTitleComposition& composition, const QImage& picture, int top, int bottom);
    void clear();

    const QImage& image() const { return image_; }

private:
    void scaleRows(const tTitleComposition& composition, const QImage& picture, int first, int end);

    // The canvas columns under a scaled column: [wholeFrom, wholeTo) wholly, and the given part
    // of the column before wholeFrom and of the column wholeTo.
    struct tColumnSpan {
        int wholeFrom = 0, wholeTo = 0;
        float leftPart = 0, rightPart = 0;
    };

    QImage image_; // RGB888, the scaled size
    QSize canvas_; // the size it was made from
    std::vector<tColumnSpan> columns_;
};

} // namespace TavoUnitGraphics
