#pragma once

#include "picture/PictureSource.h"
#include "picture/lossless/JpegBlocks.h"
#include "picture/road/TitleComposition.h"

#include <QIODevice>

namespace TavoUnitGraphics {

// A titled JPEG made from a JPEG's blocks (JpegBlocks.h) without decoding its picture: where the
// picture's corner falls on the new file's grid of MCUs, every block of the picture is copied as
// it is, and only the border and the strip are encoded, with the source's own quantization
// tables and sampling. The composition is made for a LosslessLayout of the picture, with its
// lead; the file is a baseline JPEG with optimized Huffman tables, keep's metadata and the
// source's ICC profile. Throws PictureWriteError, or LosslessRefusal for coefficients (of a
// damaged file) that a baseline file cannot hold.
void WriteCopyingBlocks(const tJpegBlocks& jpeg, const tTitleComposition& composition, QIODevice& out,
                        const tPictureMetadata& keep);

} // namespace TavoUnitGraphics
