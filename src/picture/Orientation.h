#pragma once

#include <QSize>
#include <QtGlobal>

namespace TavoUnitGraphics {

// The size a picture stored at `stored` is shown at under an EXIF orientation (1 to 8; 5 to 8
// swap the sides, anything else is upright).
QSize ShownSize(QSize stored, int orientation);

// Places `count` RGB rows of the picture as stored, starting at stored row `first`, where the
// orientation shows them in the picture as shown (of ShownSize). A turned picture is so made in
// its one bitmap a strip of rows at a time, with no upright copy of the whole beside it.
void PlaceStoredRows(int orientation, QSize stored, int first, int count, const uchar* rows,
                     qsizetype rowsStride, uchar* shown, qsizetype shownStride);

} // namespace TavoUnitGraphics
