#pragma once

#include <QByteArray>

#include <cstddef>

namespace TavoUnitGraphics {

// One piece of a DEFLATE stream made by several threads: `data` compressed by libdeflate at
// `level` (0 stores, 1 fastest … 12 smallest). A piece that is not the last ends the way zlib's
// sync flush ends one — its blocks none of them final, then an empty stored block on a byte
// boundary — so the pieces laid end to end are one raw DEFLATE stream. Each piece starts with an
// empty window: a match never reaches back into the piece before it. Throws std::bad_alloc when
// there is no memory for the compressor, std::runtime_error when the made stream does not read
// back (which would be a fault in a library, never in the data).
QByteArray DeflateSlice(const unsigned char* data, std::size_t size, int level, bool last);

} // namespace TavoUnitGraphics
