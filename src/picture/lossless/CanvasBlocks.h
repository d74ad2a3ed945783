#pragma once

// The new file's blocks: the picture's, turned by its orientation, and the bands' round them,
// each placed at its spot of a component's grid and composed a row at a time when asked for.
#include "picture/codecs/jpeg/JpegLibrary.h"

#include <QtGlobal>

#include <vector>

namespace TavoUnitGraphics::Lossless {

inline int roundUp(qint64 value, int step) {
    return int((value + step - 1) / step * step);
}

inline int ceilDiv(qint64 value, qint64 by) {
    return int((value + by - 1) / by);
}

// One component's blocks as the arrays hold them: whole MCUs' worth.
struct tBlockGrid {
    int width = 0, height = 0;
};

tBlockGrid gridOf(qint64 width, qint64 height, const jpeg_component_info& c, int maxH, int maxV);

// A coefficient array read whole into memory, as row pointers: the library's memory manager has
// no backing store here, so an array it realized is wholly in memory and its rows stay put.
// Runs behind err's setjmp of its own; false when the library failed.
bool rowsOf(JpegLibrary::ErrorManager& err, j_common_ptr info, jvirt_barray_ptr array, int height,
            std::vector<JBLOCKROW>& rows);

// Blocks put at a place in the new file's grid of a component: a band's, upright, or the
// picture's, turned by its orientation.
struct tPlacedBlocks {
    const std::vector<JBLOCKROW>* rows = nullptr; // as stored
    int left = 0, top = 0, width = 0, height = 0; // in the new file, in blocks
    int orientation = 1;
};

// The new file's blocks, made a row at a time from the blocks placed in it, whenever the
// encoder (or a count of its symbols) asks for them: no second copy of the picture's
// coefficients is ever held.
class tCanvasBlocks {
public:
    struct tComponent {
        int gridWidth = 0, gridHeight = 0; // whole MCUs' worth
        std::vector<tPlacedBlocks> parts;
    };
    std::vector<tComponent> components;

    // A row of component c's blocks; may run on several threads at once.
    void composeRow(int c, int row, JBLOCKROW out) const noexcept;
};

// Rows of the new file's blocks for one reader (the encoder, or a thread counting symbols):
// each component's rows land in a buffer of its own, valid until it asks for that component's
// next rows.
class tCanvasRows {
public:
    explicit tCanvasRows(const tCanvasBlocks& canvas) : canvas_(canvas) {
        for (const tCanvasBlocks::tComponent& c : canvas.components) {
            buffers_.emplace_back(std::size_t(c.gridWidth) * MAX_SAMP_FACTOR); // an MCU's rows
            pointers_.emplace_back(MAX_SAMP_FACTOR);
        }
    }

    JBLOCKARRAY rows(int c, int first, int count) noexcept {
        std::vector<JBLOCK>& buffer = buffers_[std::size_t(c)];
        std::vector<JBLOCKROW>& pointers = pointers_[std::size_t(c)];
        const int width = canvas_.components[std::size_t(c)].gridWidth;
        for (int r = 0; r < count && r < MAX_SAMP_FACTOR; ++r) {
            pointers[std::size_t(r)] = buffer.data() + std::size_t(r) * std::size_t(width);
            canvas_.composeRow(c, first + r, pointers[std::size_t(r)]);
        }
        return pointers.data();
    }

private:
    const tCanvasBlocks& canvas_;
    std::vector<std::vector<JBLOCK>> buffers_;
    std::vector<std::vector<JBLOCKROW>> pointers_;
};

// What the encoder takes for a coefficient array: a component of the canvas, whose rows the
// memory manager's access method (replaced for this compressor) makes on demand.
struct tCanvasArray {
    tCanvasRows* rows;
    int component;
};

// The canvas's rows as coefficient arrays an encoder takes (its memory manager's access method
// replaced by accessCanvas): one per component of rows.
class tCanvasArrays {
public:
    tCanvasArrays(tCanvasRows& rows, int components);
    jvirt_barray_ptr* pointers() { return pointers_.data(); }

private:
    std::vector<tCanvasArray> arrays_;
    std::vector<jvirt_barray_ptr> pointers_;
};

JBLOCKARRAY accessCanvas(j_common_ptr, jvirt_barray_ptr array, JDIMENSION first, JDIMENSION count, boolean);

} // namespace TavoUnitGraphics::Lossless
