#pragma once

#include "picture/PictureSource.h"
#include "picture/road/Composition.h"

#include <QByteArray>
#include <QIODevice>
#include <QPoint>
#include <QSize>

#include <memory>
#include <optional>

// A titled JPEG made from a JPEG without decoding its picture: JPEG keeps a picture as 8 x 8
// blocks of coefficients, so where the picture's corner falls on the new file's grid of MCUs
// (the blocks of all components that go together, 8 or 16 pixels a side), every block of the
// picture is copied as it is, and only the border and the strip are encoded, with the source's
// own quantization tables and sampling.
namespace TavoUnitGraphics {

// The MCU of a file's sampling, in pixels.
struct tMcu {
    int width = 8;
    int height = 8;
};

// The layout moved onto the MCU grid, so that the picture's whole MCUs start on it. `lead`: how
// far into the picture (as shown) they start, across and down: nothing but where a turn brings
// a partial MCU (of a side that is not whole MCUs) to the left or the top; that part is encoded
// again with the border. The border grows to the first size, alike on all four sides, that puts
// them on both grids (for an upright picture the next multiple of both MCU sides: 16 for the
// common samplings); a strip above the picture grows (text centred in it) until they start on
// the grid down, and then the border need only suit the grid across. None where no border does:
// a lead of other sizes across and down with the strip below.
std::optional<tTitleLayout> LosslessLayout(const tTitleLayout& layout, tMcu mcu, QPoint lead = {});

class tLosslessJpeg {
public:
    // Reads the file's header and its coefficients. Throws NotAPicture for a file that is no
    // readable JPEG, LosslessRefusal for one this cannot title (CMYK, tables no encoder can use).
    explicit tLosslessJpeg(QByteArray file);
    ~tLosslessJpeg();
    tLosslessJpeg(const tLosslessJpeg&) = delete;
    tLosslessJpeg& operator=(const tLosslessJpeg&) = delete;

    // The size and MCU of the picture as its EXIF orientation shows it (the blocks are turned).
    QSize size() const;
    tMcu mcu() const;
    // Where the picture's whole MCUs start in it, as shown (LosslessLayout's lead).
    QPoint lead() const;
    // The metadata the file carries (EXIF, XMP, IPTC, its ICC profile).
    const tPictureMetadata& metadata() const;

    // The composition (made for a LosslessLayout of this picture, with its lead) written as a baseline JPEG
    // with optimized Huffman tables, the picture's blocks copied, keep's metadata and the source's ICC
    // profile in it. Throws PictureWriteError, or LosslessRefusal for coefficients (of a damaged file) that a
    // baseline file cannot hold.
    void write(const tTitleComposition& composition, QIODevice& out, const tPictureMetadata& keep) const;

private:
    struct tState;
    std::unique_ptr<tState> state_;
};

} // namespace TavoUnitGraphics
