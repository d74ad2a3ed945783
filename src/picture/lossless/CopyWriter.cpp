/*
 * Counts the Huffman symbols of a canvas by running CountScan over its MCU rows, in one share or
 * two, and summing the results.
 */
#include "picture/lossless/CopyWriter.h"

#include "common/WorkerThread.h"
#include "picture/PictureMemory.h"

#include <algorithm>

namespace TavoUnitGraphics::Lossless {

namespace {

// Below this many MCU rows, counting the symbols on a second thread costs more than it saves.
constexpr int kRowsWorthAThread = 32;

} // namespace

tHuffmanCounts countSymbols(const tCanvasBlocks& canvas, const tCopyWriter& writer) {
    const std::vector<tCountedComponent> components = writer.scanned();
    const int rows = writer.mcuRows(), mcusPerRow = writer.mcusPerRow();
    const auto count = [&](int first, int end) {
        // Each share composes into buffers of its own; the canvas itself is only read.
        tCanvasRows window(canvas);
        return CountScan(components, mcusPerRow, first, end,
                         [&window](int c, int from, int n) { return window.rows(c, from, n); });
    };
    // 33 rows split into 0 to 15 and 16 to 32; unsplit, half equals rows.
    const int half = PictureWorkers() > 1 && rows >= kRowsWorthAThread ? rows / 2 : rows;
    tHuffmanCounts halves[2];
    ForEachShare(half < rows ? 2 : 1,
                 [&](int share) { halves[share] = share == 0 ? count(0, half) : count(half, rows); });
    // With a single share the second counts are still zero, so adding them changes nothing.
    halves[0].add(halves[1]);
    return halves[0];
}

} // namespace TavoUnitGraphics::Lossless
