#pragma once

// A JPEG's blocks read whole, without decoding its picture: JPEG keeps a picture as 8 x 8 blocks
// of coefficients, which a titled JPEG copies as they are (BlockCopier.h).
#include "picture/PictureSource.h"
#include "picture/lossless/LosslessLayout.h"

#include <QByteArray>
#include <QPoint>
#include <QSize>

#include <memory>
#include <vector>

#include <cstdio>

#include <jpeglib.h>

namespace TavoUnitGraphics {

class tJpegBlocks {
public:
    // Reads the file's header and its coefficients. Throws NotAPicture for a file that is no
    // readable JPEG, LosslessRefusal for one whose blocks cannot be copied (CMYK, tables no
    // encoder can use).
    explicit tJpegBlocks(QByteArray file);
    ~tJpegBlocks();
    tJpegBlocks(const tJpegBlocks&) = delete;
    tJpegBlocks& operator=(const tJpegBlocks&) = delete;

    // The size and MCU of the picture as its EXIF orientation shows it (the blocks are turned).
    QSize size() const;
    tMcu mcu() const;
    // Where the picture's whole MCUs start in it, as shown (LosslessLayout's lead).
    QPoint lead() const;
    // The metadata the file carries (EXIF, XMP, IPTC, its ICC profile).
    const tPictureMetadata& metadata() const;

    // -- for the block copier -------------------------------------------------------------------
    // The decompressor holding the file's tables and sampling (read only).
    j_decompress_ptr picture() const;
    // Each component's coefficients, as stored: rows of blocks.
    const std::vector<std::vector<JBLOCKROW>>& rows() const;
    int orientation() const;
    // The largest sampling factors, as stored.
    int maxH() const;
    int maxV() const;
    // The picture's size as stored, and its part made of whole MCUs (whose blocks are copied).
    QSize stored() const;
    QSize whole() const;

private:
    struct tState;
    std::unique_ptr<tState> state_;
};

} // namespace TavoUnitGraphics
