#pragma once

#include <QPoint>
#include <QSize>
#include <QtGlobal>

#include <cstdint>

namespace TavoUnitGraphics {

// The size a picture stored at `stored` is shown at under an EXIF orientation (1 to 8; 5 to 8
// swap the sides, anything else is upright).
QSize ShownSize(QSize stored, int orientation);

// Places `count` RGB rows of the picture as stored, starting at stored row `first`, where the
// orientation shows them in the picture as shown (of ShownSize). A turned picture is so made in
// its one bitmap a strip of rows at a time, with no upright copy of the whole beside it.
void PlaceStoredRows(int orientation, QSize stored, int first, int count, const uchar* rows,
                     qsizetype rowsStride, uchar* shown, qsizetype shownStride);

// The point of the picture as stored that the orientation shows at `shown` (a point of the
// picture as shown). Works as well on a grid of blocks as on pixels.
QPoint StoredPoint(int orientation, QSize stored, QPoint shown);

// Where the orientation shows the point `stored` of the picture as stored: the inverse of
// StoredPoint.
QPoint ShownPoint(int orientation, QSize stored, QPoint point);

// True where the orientation swaps the sides (5 to 8).
bool SwapsSides(int orientation);

// An 8 x 8 block of DCT coefficients (in natural order, row by row) as the orientation shows it:
// transposing the picture transposes its frequencies, mirroring it negates its odd horizontal
// (or vertical) ones. Exact: no coefficient changes but for its place and sign.
void TurnBlock(int orientation, const std::int16_t* stored, std::int16_t* shown);

} // namespace TavoUnitGraphics
