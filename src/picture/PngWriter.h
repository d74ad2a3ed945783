#pragma once

#include "picture/PictureSource.h"

#include <QIODevice>
#include <QImage>

#include "picture/RowGate.h"

namespace TavoUnitGraphics {

// An RGB888 bitmap as a PNG: 8 bits a channel, not interlaced, no chunk but IHDR, IDAT and IEND.
// Rows are filtered with the usual adaptive choice (the filter whose output is smallest in
// absolute sum) and deflated by zlib at the given level, in slices on all cores: each slice
// continues the one before it (its last 32 KiB primes the next), so the file is one ordinary
// zlib stream, compressed almost as tightly as by a single thread. Throws PictureWriteError.
void WriteRgbPng(const QImage& rgb, int level, QIODevice& out, const tRowGate& gate = {},
                 const tPictureMetadata& keep = {});

} // namespace TavoUnitGraphics
