#pragma once

#include "picture/PictureSource.h"

#include <QIODevice>
#include <QImage>

#include "picture/road/RowFeed.h"

namespace TavoUnitGraphics {

// An RGB888 picture as a PNG: 8 bits a channel, not interlaced; the chunks PngCodec.h lists.
// Rows are filtered with the usual adaptive choice (the filter whose output is smallest in
// absolute sum) and deflated by libdeflate at the given level, in slices of half a megabyte on
// all cores, joined into one ordinary zlib stream (each slice starts with an empty window, which
// costs a few hundred bytes a slice). Throws PictureWriteError.
void WriteRgbPng(tRowFeed& rows, int level, QIODevice& out, const tPictureMetadata& keep = {});
// How many rows of a picture this wide the writer holds at most (rows not yet released).
int PngRowsInFlight(int width);

} // namespace TavoUnitGraphics
