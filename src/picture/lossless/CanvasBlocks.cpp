/*
 * Composes the new file's coefficient rows on demand from blocks left where they are stored. An
 * encoder's request reaches accessCanvas, which has tCanvasRows fill its buffer through
 * composeRow; gridOf sizes a component's grid, and rowsOf collects row pointers of the kind parts
 * are read through.
 */
#include "picture/lossless/CanvasBlocks.h"

#include "picture/metadata/Orientation.h"

#include <QPoint>
#include <QSize>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace TavoUnitGraphics::Lossless {

static_assert(std::is_same_v<JCOEF, std::int16_t>, "blocks are turned as 16-bit coefficients");

// Rounds up to blocks, then to whole MCUs: 100 pixels at sampling 2 of 2 make 13 blocks, widened
// to 14.
tBlockGrid gridOf(qint64 width, qint64 height, const jpeg_component_info& c, int maxH, int maxV) {
    return {roundUp(ceilDiv(width * c.h_samp_factor, qint64(DCTSIZE) * maxH), c.h_samp_factor),
            roundUp(ceilDiv(height * c.v_samp_factor, qint64(DCTSIZE) * maxV), c.v_samp_factor)};
}

bool rowsOf(JpegLibrary::ErrorManager& err, j_common_ptr info, jvirt_barray_ptr array, int height,
            std::vector<JBLOCKROW>& rows) {
    // This takes over err's jump point, so a caller needs a setjmp of its own again before its
    // next direct library call.
    if (setjmp(err.jump))
        return false;
    rows.resize(std::size_t(height));
    for (int r = 0; r < height; ++r)
        rows[std::size_t(r)] = (*info->mem->access_virt_barray)(info, array, JDIMENSION(r), 1, FALSE)[0];
    return true;
}

void tCanvasBlocks::composeRow(int c, int row, JBLOCKROW out) const noexcept {
    const tComponent& component = components[std::size_t(c)];
    for (const tPlacedBlocks& part : component.parts) {
        if (row < part.top || row >= part.top + part.height)
            continue;
        // Columns past the grid's right edge are cut here, but the turn below still uses the
        // part's full size, or mirrored blocks would shift.
        const int count = std::min(part.width, component.gridWidth - part.left), y = row - part.top;
        if (count <= 0)
            continue;
        if (part.orientation == 1) {
            std::memcpy(out + part.left, (*part.rows)[std::size_t(y)], std::size_t(count) * sizeof(JBLOCK));
            continue;
        }
        const QSize stored =
            SwapsSides(part.orientation) ? QSize(part.height, part.width) : QSize(part.width, part.height);
        for (int x = 0; x < count; ++x) {
            const QPoint from = StoredPoint(part.orientation, stored, QPoint(x, y));
            TurnBlock(part.orientation, (*part.rows)[std::size_t(from.y())][from.x()], out[part.left + x]);
        }
    }
}

tCanvasArrays::tCanvasArrays(tCanvasRows& rows, int components) {
    for (int i = 0; i < components; ++i)
        arrays_.push_back({&rows, i});
    // Addresses are taken only once arrays_ has stopped growing, as push_back may move its
    // elements.
    for (tCanvasArray& array : arrays_)
        pointers_.push_back(reinterpret_cast<jvirt_barray_ptr>(&array));
}

JBLOCKARRAY accessCanvas(j_common_ptr, jvirt_barray_ptr array, JDIMENSION first, JDIMENSION count, boolean) {
    auto* canvas = reinterpret_cast<tCanvasArray*>(array);
    return canvas->rows->rows(canvas->component, int(first), int(count));
}

} // namespace TavoUnitGraphics::Lossless
