/*
 * Gives an encoder the picture's tables, and counts the canvas's Huffman symbols for
 * tWriter::setTables. tWriter::start must run first, as it sets the size and sampling from which
 * countSymbols gets its MCU rows and components.
 */
#include "picture/lossless/BandWriter.h"

#include "common/WorkerThread.h"
#include "picture/PictureMemory.h"

#include <algorithm>

namespace TavoUnitGraphics::Lossless {

namespace {

// Below this many MCU rows, counting the symbols on a second thread costs more than it saves.
constexpr int kRowsWorthAThread = 32;

} // namespace

void copyCriticalParameters(j_decompress_ptr picture, j_compress_ptr to, bool transposed) {
    jpeg_copy_critical_parameters(picture, to);
    if (!transposed)
        return;
    for (int i = 0; i < to->num_components; ++i)
        std::swap(to->comp_info[i].h_samp_factor, to->comp_info[i].v_samp_factor);
    std::swap(to->X_density, to->Y_density); // a JFIF pixel aspect turns too
    // Goes through the tables, not the components: two components may share a table, and
    // transposing it twice would undo the turn.
    for (JQUANT_TBL* table : to->quant_tbl_ptrs)
        if (table)
            for (int v = 0; v < DCTSIZE; ++v)
                for (int u = v + 1; u < DCTSIZE; ++u)
                    std::swap(table->quantval[v * DCTSIZE + u], table->quantval[u * DCTSIZE + v]);
}

tHuffmanCounts countSymbols(const tCanvasBlocks& canvas, const tWriter& writer) {
    const std::vector<tCountedComponent> components = writer.scanned();
    const int rows = writer.mcuRows(), mcusPerRow = writer.mcusPerRow();
    const auto count = [&](int first, int end) {
        tCanvasRows window(canvas);
        return CountScan(components, mcusPerRow, first, end,
                         [&window](int c, int from, int n) { return window.rows(c, from, n); });
    };
    // 33 rows split into 0 to 15 and 16 to 32; with 31 rows, or one worker, half equals rows and a
    // single share counts them all.
    const int half = PictureWorkers() > 1 && rows >= kRowsWorthAThread ? rows / 2 : rows;
    tHuffmanCounts halves[2];
    ForEachShare(half < rows ? 2 : 1,
                 [&](int share) { halves[share] = share == 0 ? count(0, half) : count(half, rows); });
    halves[0].add(halves[1]);
    return halves[0];
}

} // namespace TavoUnitGraphics::Lossless
