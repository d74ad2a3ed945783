// The picture's blocks copied, the rest encoded with the picture's own tables. Every libjpeg call
// runs in a small function whose locals are trivially destructible, behind the setjmp of the
// error manager all the objects of one step share; the message is thrown after the jump.
#include "picture/lossless/LosslessJpeg.h"

#include <QBuffer>

#include "common/WorkerThread.h"
#include "picture/PictureErrors.h"
#include "picture/PictureMemory.h"
#include "picture/codecs/ColorProfile.h"
#include "picture/codecs/jpeg/JpegLibrary.h"
#include "picture/lossless/HuffmanCounts.h"
#include "picture/metadata/KeptMarkers.h"
#include "picture/metadata/Orientation.h"
#include "picture/metadata/PhotoMetadata.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <numeric>
#include <type_traits>
#include <vector>

// Not in the library's public header, but exported by it since libjpeg 6b: the optimal Huffman
// table for counts of symbols (its optimizing encoder's own).
extern "C" void jpeg_gen_optimal_table(j_compress_ptr cinfo, JHUFF_TBL* htbl, long freq[]);

namespace TavoUnitGraphics {

using namespace JpegLibrary;

static_assert(std::is_same_v<JCOEF, std::int16_t>, "blocks are turned as 16-bit coefficients");

namespace {

// A photograph's coefficients take about ten times its file's bytes; a very smooth one's, some
// tens of times.
constexpr qint64 kCoefficientBytesPerFileByte = 64;

// Below this many MCU rows, counting the symbols on a second thread costs more than it saves.
constexpr int kRowsWorthAThread = 32;

// A coefficient that a baseline file of 8-bit samples cannot hold is a damaged file's: encoded
// again, it would come out as another block (or as data the decoder calls corrupt).
[[noreturn]] void refuseOutOfRange() {
    throw LosslessRefusal(
        QStringLiteral("a coefficient of the picture is out of the range a baseline file holds "
                       "(a damaged file?)"));
}

int roundUp(qint64 value, int step) {
    return int((value + step - 1) / step * step);
}

int ceilDiv(qint64 value, qint64 by) {
    return int((value + by - 1) / by);
}

// One component's blocks as the arrays hold them: whole MCUs' worth.
struct tBlockGrid {
    int width = 0, height = 0;
};

tBlockGrid gridOf(qint64 width, qint64 height, const jpeg_component_info& c, int maxH, int maxV) {
    return {roundUp(ceilDiv(width * c.h_samp_factor, qint64(DCTSIZE) * maxH), c.h_samp_factor),
            roundUp(ceilDiv(height * c.v_samp_factor, qint64(DCTSIZE) * maxV), c.v_samp_factor)};
}

// The new file's tables and sampling: the picture's, transposed where the picture is turned
// onto its side (its blocks' frequencies are transposed with it).
void copyCriticalParameters(j_decompress_ptr picture, j_compress_ptr to, bool transposed) {
    jpeg_copy_critical_parameters(picture, to);
    if (!transposed)
        return;
    for (int i = 0; i < to->num_components; ++i)
        std::swap(to->comp_info[i].h_samp_factor, to->comp_info[i].v_samp_factor);
    std::swap(to->X_density, to->Y_density); // a JFIF pixel aspect turns too
    for (JQUANT_TBL* table : to->quant_tbl_ptrs)
        if (table)
            for (int v = 0; v < DCTSIZE; ++v)
                for (int u = v + 1; u < DCTSIZE; ++u)
                    std::swap(table->quantval[v * DCTSIZE + u], table->quantval[u * DCTSIZE + v]);
}

// A coefficient array read whole into memory, as row pointers: the library's memory manager has
// no backing store here, so an array it realized is wholly in memory and its rows stay put.
bool rowsOf(ErrorManager& err, j_common_ptr info, jvirt_barray_ptr array, int height,
            std::vector<JBLOCKROW>& rows) {
    if (setjmp(err.jump))
        return false;
    rows.resize(std::size_t(height));
    for (int r = 0; r < height; ++r)
        rows[std::size_t(r)] = (*info->mem->access_virt_barray)(info, array, JDIMENSION(r), 1, FALSE)[0];
    return true;
}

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
    void composeRow(int c, int row, JBLOCKROW out) const noexcept {
        const tComponent& component = components[std::size_t(c)];
        for (const tPlacedBlocks& part : component.parts) {
            if (row < part.top || row >= part.top + part.height)
                continue;
            const int count = std::min(part.width, component.gridWidth - part.left), y = row - part.top;
            if (count <= 0)
                continue;
            if (part.orientation == 1) {
                std::memcpy(out + part.left, (*part.rows)[std::size_t(y)],
                            std::size_t(count) * sizeof(JBLOCK));
                continue;
            }
            const QSize stored = SwapsSides(part.orientation) ? QSize(part.height, part.width)
                                                              : QSize(part.width, part.height);
            for (int x = 0; x < count; ++x) {
                const QPoint from = StoredPoint(part.orientation, stored, QPoint(x, y));
                TurnBlock(part.orientation, (*part.rows)[std::size_t(from.y())][from.x()],
                          out[part.left + x]);
            }
        }
    }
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

JBLOCKARRAY accessCanvas(j_common_ptr, jvirt_barray_ptr array, JDIMENSION first, JDIMENSION count, boolean) {
    auto* canvas = reinterpret_cast<tCanvasArray*>(array);
    return canvas->rows->rows(canvas->component, int(first), int(count));
}

// A little JPEG of its own with the picture's tables, written and read back in memory: a band of
// the canvas encoded from its pixels and read back as coefficients, or a part of the picture
// written from its blocks and decoded (as the library decodes the whole file: proportional to
// the part, where decoding the file for it would take as long as decoding the whole).
struct tLittleJpeg {
    jpeg_compress_struct encoder{};
    bool encoderMade = false;
    jpeg_decompress_struct decoder{};
    bool decoderMade = false;
    QBuffer bytes;
    DeviceDestination destination{};
    std::vector<std::vector<JBLOCKROW>> rows; // each component's, once read back as blocks

    tLittleJpeg() { bytes.open(QIODevice::WriteOnly); }
    tLittleJpeg(const tLittleJpeg&) = delete;
    tLittleJpeg& operator=(const tLittleJpeg&) = delete;
    ~tLittleJpeg() {
        if (decoderMade)
            jpeg_destroy_decompress(&decoder);
        if (encoderMade)
            jpeg_destroy_compress(&encoder);
    }

    bool encodePixels(ErrorManager& err, j_decompress_ptr picture, bool transposed, const unsigned char* rgb,
                      int width, int height) {
        if (setjmp(err.jump))
            return false;
        startEncoder(err, picture, transposed, width, height);
        encoder.in_color_space = JCS_RGB; // converted to the picture's space by the library
        encoder.input_components = 3;
        encoder.write_JFIF_header = FALSE;
        encoder.write_Adobe_marker = FALSE;
        jpeg_start_compress(&encoder, TRUE);
        while (encoder.next_scanline < encoder.image_height) {
            JSAMPROW row =
                const_cast<JSAMPROW>(rgb + std::size_t(encoder.next_scanline) * std::size_t(width) * 3);
            jpeg_write_scanlines(&encoder, &row, 1);
        }
        jpeg_finish_compress(&encoder);
        return true;
    }

    // arrays: tCanvasArray pointers of the part's blocks; the standard Huffman tables, one pass.
    bool encodeBlocks(ErrorManager& err, j_decompress_ptr picture, jvirt_barray_ptr* arrays, int width,
                      int height) {
        if (setjmp(err.jump))
            return false;
        startEncoder(err, picture, false, width, height);
        encoder.mem->access_virt_barray = accessCanvas;
        jpeg_write_coefficients(&encoder, arrays);
        jpeg_finish_compress(&encoder);
        return true;
    }

    bool readBlocks(ErrorManager& err) {
        if (setjmp(err.jump))
            return false;
        startDecoder(err);
        jvirt_barray_ptr* arrays = jpeg_read_coefficients(&decoder);
        rows.resize(std::size_t(decoder.num_components));
        for (int i = 0; i < decoder.num_components; ++i) {
            const jpeg_component_info& c = decoder.comp_info[i];
            const int height = roundUp(c.height_in_blocks, c.v_samp_factor);
            if (!rowsOf(err, reinterpret_cast<j_common_ptr>(&decoder), arrays[i], height,
                        rows[std::size_t(i)]))
                return false;
        }
        return true;
    }

    // rgb: width x height pixels.
    bool readPixels(ErrorManager& err, unsigned char* rgb) {
        if (setjmp(err.jump))
            return false;
        startDecoder(err);
        decoder.out_color_space = JCS_RGB;
        jpeg_start_decompress(&decoder);
        while (decoder.output_scanline < decoder.output_height) {
            JSAMPROW row = rgb + std::size_t(decoder.output_scanline) * decoder.output_width * 3;
            jpeg_read_scanlines(&decoder, &row, 1);
        }
        return true;
    }

private:
    // Called behind the caller's setjmp.
    void startEncoder(ErrorManager& err, j_decompress_ptr picture, bool transposed, int width, int height) {
        encoder.err = &err.pub;
        jpeg_create_compress(&encoder);
        encoderMade = true;
        copyCriticalParameters(picture, &encoder, transposed); // tables, sampling, colour space
        encoder.image_width = JDIMENSION(width);
        encoder.image_height = JDIMENSION(height);
        destination.out = &bytes;
        AttachDestination(&encoder, destination);
    }

    void startDecoder(ErrorManager& err) {
        decoder.err = &err.pub;
        jpeg_create_decompress(&decoder);
        decoderMade = true;
        jpeg_mem_src(&decoder, reinterpret_cast<const unsigned char*>(bytes.data().constData()),
                     static_cast<unsigned long>(bytes.data().size()));
        jpeg_read_header(&decoder, TRUE);
    }
};

// The new file: its compressor and where it goes. Its coefficients are the canvas's, asked for a
// row at a time; its Huffman tables are made from counts of its symbols, so it is coded once.
struct tWriter {
    ErrorManager err;
    jpeg_compress_struct info{};
    bool made = false;
    DeviceDestination destination{};
    int maxH = 1, maxV = 1;

    tWriter() { installErrorManager(err); }
    tWriter(const tWriter&) = delete;
    tWriter& operator=(const tWriter&) = delete;
    ~tWriter() {
        if (made)
            jpeg_destroy_compress(&info);
    }

    bool start(j_decompress_ptr picture, bool transposed, int width, int height, QIODevice& out) {
        if (setjmp(err.jump))
            return false;
        info.err = &err.pub;
        jpeg_create_compress(&info);
        made = true;
        copyCriticalParameters(picture, &info, transposed);
        info.image_width = JDIMENSION(width);
        info.image_height = JDIMENSION(height);
        info.optimize_coding = FALSE; // the tables are made here, from the counts
        destination.out = &out;
        AttachDestination(&info, destination);
        for (int i = 0; i < info.num_components; ++i) {
            maxH = std::max(maxH, info.comp_info[i].h_samp_factor);
            maxV = std::max(maxV, info.comp_info[i].v_samp_factor);
        }
        info.mem->access_virt_barray = accessCanvas;
        return true;
    }

    // Each component as the encoder will scan it.
    std::vector<tCountedComponent> scanned() const {
        std::vector<tCountedComponent> components;
        for (int i = 0; i < info.num_components; ++i) {
            const jpeg_component_info& c = info.comp_info[i];
            components.push_back(
                {c.h_samp_factor, c.v_samp_factor,
                 ceilDiv(qint64(info.image_width) * c.h_samp_factor, qint64(DCTSIZE) * maxH),
                 ceilDiv(qint64(info.image_height) * c.v_samp_factor, qint64(DCTSIZE) * maxV), c.dc_tbl_no,
                 c.ac_tbl_no});
        }
        return components;
    }
    int mcusPerRow() const { return ceilDiv(info.image_width, qint64(DCTSIZE) * maxH); }
    int mcuRows() const { return ceilDiv(info.image_height, qint64(DCTSIZE) * maxV); }

    // The optimal tables for the counts, in the places the components use.
    bool setTables(tHuffmanCounts& counts) {
        if (setjmp(err.jump))
            return false;
        const auto common = reinterpret_cast<j_common_ptr>(&info);
        bool dcMade[NUM_HUFF_TBLS] = {}, acMade[NUM_HUFF_TBLS] = {};
        for (int i = 0; i < info.num_components; ++i) {
            const int dc = info.comp_info[i].dc_tbl_no, ac = info.comp_info[i].ac_tbl_no;
            if (!dcMade[dc]) {
                if (!info.dc_huff_tbl_ptrs[dc])
                    info.dc_huff_tbl_ptrs[dc] = jpeg_alloc_huff_table(common);
                jpeg_gen_optimal_table(&info, info.dc_huff_tbl_ptrs[dc], counts.dc[std::size_t(dc)].data());
                dcMade[dc] = true;
            }
            if (!acMade[ac]) {
                if (!info.ac_huff_tbl_ptrs[ac])
                    info.ac_huff_tbl_ptrs[ac] = jpeg_alloc_huff_table(common);
                jpeg_gen_optimal_table(&info, info.ac_huff_tbl_ptrs[ac], counts.ac[std::size_t(ac)].data());
                acMade[ac] = true;
            }
        }
        return true;
    }

    bool finish(jvirt_barray_ptr* arrays, const std::vector<tMarker>& markers, const QByteArray& icc) {
        if (setjmp(err.jump))
            return false;
        jpeg_write_coefficients(&info, arrays);
        for (const tMarker& marker : markers)
            jpeg_write_marker(&info, marker.code, reinterpret_cast<const JOCTET*>(marker.data.constData()),
                              unsigned(marker.data.size()));
        if (!icc.isEmpty())
            jpeg_write_icc_profile(&info, reinterpret_cast<const JOCTET*>(icc.constData()),
                                   unsigned(icc.size()));
        jpeg_finish_compress(&info);
        return true;
    }
};

// The symbols of the whole canvas, counted on two threads where there are two: the MCU rows
// split in halves, the second half's DC chain started from the last block of the first.
tHuffmanCounts countSymbols(const tCanvasBlocks& canvas, const tWriter& writer) {
    const std::vector<tCountedComponent> components = writer.scanned();
    const int rows = writer.mcuRows(), mcusPerRow = writer.mcusPerRow();
    const auto count = [&](int first, int end) {
        tCanvasRows window(canvas);
        return CountScan(components, mcusPerRow, first, end,
                         [&window](int c, int from, int n) { return window.rows(c, from, n); });
    };
    const int half = PictureWorkers() > 1 && rows >= kRowsWorthAThread ? rows / 2 : rows;
    tHuffmanCounts halves[2];
    ForEachShare(half < rows ? 2 : 1,
                 [&](int share) { halves[share] = share == 0 ? count(0, half) : count(half, rows); });
    halves[0].add(halves[1]);
    return halves[0];
}

} // namespace

// The picture's coefficient arrays, all in one block of memory of their own instead of the
// library's many: mapped zeroed by the kernel (the library would clear them again), in huge
// pages, and mapped in by another core ahead of the decoder. The library asks for them through
// its memory manager's methods, which are replaced for this decompressor.
struct tCoefficientMemory {
    struct tArray {
        JDIMENSION width = 0, height = 0;
        std::vector<JBLOCKROW> rows;
    };
    std::vector<std::unique_ptr<tArray>> arrays;
    qint64 limit = 0;     // bytes
    qint64 fileBytes = 0; // of the file they come from
    void (*libraryRealize)(j_common_ptr) = nullptr;
    std::unique_ptr<tLargeBlock> block;
    std::unique_ptr<tPagesMadeReady> ready; // before the block goes

    // The decompressor's hooks (its client_data) must name this as the reader's.
    void install(j_decompress_ptr info) {
        libraryRealize = info->mem->realize_virt_arrays;
        info->mem->request_virt_barray = request;
        info->mem->realize_virt_arrays = realize;
        info->mem->access_virt_barray = access;
    }

    static tCoefficientMemory* of(j_common_ptr info) {
        return static_cast<tCoefficientMemory*>(static_cast<DecompressorHooks*>(info->client_data)->reader);
    }

    // Called from the library: nothing may throw through it, and nothing with a destructor may be
    // alive when an error jumps out of it.
    static jvirt_barray_ptr request(j_common_ptr info, int, boolean, JDIMENSION width, JDIMENSION height,
                                    JDIMENSION) {
        tCoefficientMemory* memory = of(info);
        tArray* array = nullptr;
        try {
            array = memory->arrays.emplace_back(std::make_unique<tArray>()).get();
        } catch (const std::bad_alloc&) {
        }
        if (!array)
            ERREXIT1(info, JERR_OUT_OF_MEMORY, 1);
        array->width = width;
        array->height = height;
        return reinterpret_cast<jvirt_barray_ptr>(array);
    }

    static void realize(j_common_ptr info) {
        tCoefficientMemory* memory = of(info);
        memory->libraryRealize(info); // the library's own (none are asked for here)
        qint64 bytes = 0;
        for (const auto& array : memory->arrays)
            bytes += qint64(array->width) * array->height * qint64(sizeof(JBLOCK));
        if (bytes > memory->limit)
            ERREXIT1(info, JERR_OUT_OF_MEMORY, 2);
        if (!memory->allocate(std::size_t(bytes)))
            ERREXIT1(info, JERR_OUT_OF_MEMORY, 3);
    }

    static JBLOCKARRAY access(j_common_ptr info, jvirt_barray_ptr pointer, JDIMENSION first, JDIMENSION count,
                              boolean) {
        auto* array = reinterpret_cast<tArray*>(pointer);
        if (array->rows.size() != array->height || qint64(first) + count > array->height)
            ERREXIT(info, JERR_BAD_VIRTUAL_ACCESS);
        return array->rows.data() + first;
    }

    bool allocate(std::size_t bytes) noexcept {
        try {
            block = std::make_unique<tLargeBlock>(bytes);
            if (!block->data())
                return false;
            auto* next = static_cast<JBLOCK*>(block->data());
            for (const auto& array : arrays) {
                array->rows.resize(array->height);
                for (JBLOCKROW& row : array->rows) {
                    row = next;
                    next += array->width;
                }
            }
            // Mapped in ahead only for a file that can fill them: one claiming far more blocks
            // than its bytes describe (a truncated or hostile one) touches only what it decodes.
            if (qint64(bytes) <= kCoefficientBytesPerFileByte * fileBytes)
                ready = std::make_unique<tPagesMadeReady>(block->data(), bytes);
            return true;
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
};

struct tLosslessJpeg::tState {
    QByteArray file;
    ErrorManager err;
    ScanBudget budget;
    tCoefficientMemory memory;
    KeptMarkers markers;
    DecompressorHooks hooks;
    jpeg_decompress_struct picture{};
    bool made = false;
    std::vector<std::vector<JBLOCKROW>> rows; // each component's coefficients, as stored
    tPictureMetadata metadata;
    int orientation = 1;
    int maxH = 1, maxV = 1; // as stored

    tState() { installErrorManager(err); }
    tState(const tState&) = delete;
    tState& operator=(const tState&) = delete;
    ~tState() {
        if (made)
            jpeg_destroy_decompress(&picture);
    }

    bool readHeader() {
        if (setjmp(err.jump))
            return false;
        picture.err = &err.pub;
        jpeg_create_decompress(&picture);
        made = true;
        picture.mem->max_memory_to_use = long(qint64(64) << 20); // the library's own buffers
        memory.limit = kMaxPixelBytes / 2 + (qint64(64) << 20);  // the coefficients; beyond: refused
        memory.fileBytes = file.size();
        memory.install(&picture);
        hooks.reader = &memory;
        markers.attach(&picture, hooks); // EXIF, XMP, the ICC profile, IPTC
        budget.pub.progress_monitor = onProgress;
        picture.progress = &budget.pub;
        jpeg_mem_src(&picture, reinterpret_cast<const unsigned char*>(file.constData()),
                     static_cast<unsigned long>(file.size()));
        jpeg_read_header(&picture, TRUE);
        return true;
    }

    bool readCoefficients() {
        if (setjmp(err.jump))
            return false;
        jvirt_barray_ptr* arrays = jpeg_read_coefficients(&picture);
        rows.resize(std::size_t(picture.num_components));
        for (int i = 0; i < picture.num_components; ++i) {
            const jpeg_component_info& c = picture.comp_info[i];
            if (!rowsOf(err, reinterpret_cast<j_common_ptr>(&picture), arrays[i],
                        roundUp(c.height_in_blocks, c.v_samp_factor), rows[std::size_t(i)]))
                return false;
        }
        return true;
    }

    QSize stored() const { return QSize(int(picture.image_width), int(picture.image_height)); }
    // The part of the picture (as stored) made of whole MCUs: its blocks are copied.
    QSize whole() const {
        const int w = DCTSIZE * maxH, h = DCTSIZE * maxV;
        return QSize(int(picture.image_width) / w * w, int(picture.image_height) / h * h);
    }

    [[noreturn]] void refuse() const { throw NotAPicture(QStringLiteral("JPEG: %1").arg(MessageOf(err))); }
};

std::optional<tTitleLayout> LosslessLayout(const tTitleLayout& layout, tMcu mcu, QPoint lead) {
    const int width = layout.picture.width(), height = layout.picture.height();
    const bool above = layout.strip.top() < layout.picture.top();
    const auto onGridAcross = [&](qint64 border) {
        return (border + lead.x()) % mcu.width == 0;
    };
    const auto onGridDown = [&](qint64 border) {
        return (border + lead.y()) % mcu.height == 0;
    };
    // Both grids repeat within the least common multiple of the MCU's sides (24 x 16 MCUs: 48).
    const int period = std::lcm(mcu.width, mcu.height);
    std::optional<qint64> border;
    for (qint64 b = layout.border; b < qint64(layout.border) + period && !border; ++b)
        if (onGridAcross(b) && onGridDown(b))
            border = b;
    // A strip above puts the picture on the grid down by itself.
    for (qint64 b = layout.border; b < qint64(layout.border) + mcu.width && above && !border; ++b)
        if (onGridAcross(b))
            border = b;
    if (!border)
        return std::nullopt;
    const qint64 line = above
                            ? roundUp(*border + layout.lineHeight + lead.y(), mcu.height) - *border - lead.y()
                            : layout.lineHeight;
    tTitleLayout moved = layout;
    moved.border = int(*border);
    moved.lineHeight = int(line);
    moved.textTop = layout.textTop + int(line - layout.lineHeight) / 2;
    moved.canvasWidth = qint64(width) + 2 * *border;
    moved.canvasHeight = qint64(height) + 2 * *border + line;
    const bool fits = moved.canvasWidth <= std::numeric_limits<int>::max() &&
                      moved.canvasHeight <= std::numeric_limits<int>::max();
    moved.canvas = fits ? QSize(int(moved.canvasWidth), int(moved.canvasHeight)) : QSize(0, 0);
    moved.strip = QRect(moved.border, above ? moved.border : moved.border + height, width, moved.lineHeight);
    moved.picture =
        QRect(moved.border, above ? moved.border + moved.lineHeight : moved.border, width, height);
    return moved;
}

tLosslessJpeg::tLosslessJpeg(QByteArray file) : state_(std::make_unique<tState>()) {
    tState& s = *state_;
    s.file = std::move(file);
    if (!s.readHeader())
        s.refuse();
    jpeg_decompress_struct& p = s.picture;
    if (p.jpeg_color_space == JCS_CMYK || p.jpeg_color_space == JCS_YCCK)
        throw LosslessRefusal(
            QStringLiteral("a CMYK picture is titled only by decoding it (leave out --lossless)"));
    if (p.num_components != 1 && p.num_components != 3)
        throw LosslessRefusal(QStringLiteral("%1 colour components").arg(p.num_components));
    const qint64 blocks = HoldHeaderToBudget(p, s.file.size(), s.budget);
    for (int i = 0; i < p.num_components; ++i) {
        s.maxH = std::max(s.maxH, p.comp_info[i].h_samp_factor);
        s.maxV = std::max(s.maxV, p.comp_info[i].v_samp_factor);
    }
    s.markers.keep(s.metadata);
    // A turned picture's blocks are turned with it (a partial MCU it brings to the left or the
    // top comes before the whole ones: lead()).
    s.orientation = std::clamp(PhotoMetadata::Orientation(s.metadata.exif), 1, 8);
    // The encoder divides by each table value times eight, in sixteen bits: a table that no
    // encoder can use (a hostile file's 0) cannot encode the border with it.
    for (int i = 0; i < p.num_components; ++i) {
        const int number = p.comp_info[i].quant_tbl_no;
        const JQUANT_TBL* table = number >= 0 && number < NUM_QUANT_TBLS ? p.quant_tbl_ptrs[number] : nullptr;
        if (!table)
            continue; // a table number out of range, or none: the decoder refuses it with the blocks
        for (const UINT16 value : table->quantval)
            if (value == 0 || value >= 8192)
                throw LosslessRefusal(QStringLiteral("a quantization table holds %1").arg(value));
    }
    // The coefficients are held whole, two bytes each: held to the budget a decoded picture has.
    if (qint64(p.image_width) * p.image_height > kMaxPicturePixels ||
        blocks * qint64(sizeof(JBLOCK)) > kMaxPixelBytes / 2)
        throw NotAPicture(QStringLiteral("JPEG: %1 x %2 is too large to title without decoding it")
                              .arg(p.image_width)
                              .arg(p.image_height));
    if (!s.readCoefficients())
        s.refuse();
}

tLosslessJpeg::~tLosslessJpeg() = default;

QSize tLosslessJpeg::size() const {
    return ShownSize(state_->stored(), state_->orientation);
}

tMcu tLosslessJpeg::mcu() const {
    const tMcu stored{DCTSIZE * state_->maxH, DCTSIZE * state_->maxV};
    return SwapsSides(state_->orientation) ? tMcu{stored.height, stored.width} : stored;
}

QPoint tLosslessJpeg::lead() const {
    const tState& s = *state_;
    const QSize whole = s.whole();
    if (whole.isEmpty())
        return {}; // no block copied
    const QPoint first = ShownPoint(s.orientation, s.stored(), QPoint(0, 0));
    const QPoint last = ShownPoint(s.orientation, s.stored(), QPoint(whole.width() - 1, whole.height() - 1));
    return {std::min(first.x(), last.x()), std::min(first.y(), last.y())};
}

const tPictureMetadata& tLosslessJpeg::metadata() const {
    return state_->metadata;
}

void tLosslessJpeg::write(const tTitleComposition& composition, QIODevice& out,
                          const tPictureMetadata& keep) const {
    const tState& s = *state_;
    const tTitleLayout& layout = composition.layout;
    const tMcu m = mcu();
    const QPoint copiedAt = layout.picture.topLeft() + lead(); // the whole MCUs', as shown
    if (layout.picture.size() != size() || copiedAt.x() % m.width != 0 || copiedAt.y() % m.height != 0)
        throw PictureWriteError(QStringLiteral("JPEG: the picture is not on the grid of its blocks"));
    // The bands round the picture are held as coefficients until the file is written: at most
    // the canvas's worth, within the budget of a decoded picture.
    const qint64 canvasBlocks = qint64(ceilDiv(layout.canvasWidth, m.width)) *
                                ceilDiv(layout.canvasHeight, m.height) * (m.width / DCTSIZE) *
                                (m.height / DCTSIZE) * s.picture.num_components;
    if (layout.canvas.isEmpty() || canvasBlocks * qint64(sizeof(JBLOCK)) > kMaxPixelBytes)
        throw PictureWriteError(
            QStringLiteral("JPEG: %1 x %2 is too large to write without decoding the picture")
                .arg(layout.canvasWidth)
                .arg(layout.canvasHeight));
    const int orientation = s.orientation;
    const bool transposed = SwapsSides(orientation);
    auto* picture = const_cast<jpeg_decompress_struct*>(&s.picture); // only read by the calls below
    tWriter writer;
    const auto fail = [&writer] {
        throw PictureWriteError(QStringLiteral("JPEG: %1").arg(MessageOf(writer.err)));
    };
    const QSize canvas = layout.canvas;
    if (!writer.start(picture, transposed, canvas.width(), canvas.height(), out))
        fail();

    // The picture's whole MCUs are copied; where its width or height ends inside an MCU, the
    // blocks of that last column or row of MCUs hold padding that would show in the border:
    // those are decoded, composed with the border and encoded again (at the right and the
    // bottom, or where the orientation shows them: at the left or the top, before the lead).
    const QSize stored = s.stored(), storedWhole = s.whole();
    const QRect whole(copiedAt, transposed ? storedWhole.transposed() : storedWhole); // as shown
    // The pixels of a partial column or row of MCUs, decoded with an MCU before them (the
    // decoder's upsampling looks at the neighbours): as stored, RGB.
    struct tEdge {
        QRect part;
        std::vector<unsigned char> rgb;
    } right, bottom;
    const auto decodeEdge = [&](tEdge& edge) {
        const QRect& part = edge.part;
        std::vector<std::vector<JBLOCKROW>> partRows(std::size_t(s.picture.num_components));
        tCanvasBlocks blocks;
        for (int i = 0; i < s.picture.num_components; ++i) {
            const jpeg_component_info& c = s.picture.comp_info[i];
            const tBlockGrid grid = gridOf(part.width(), part.height(), c, s.maxH, s.maxV);
            const int left = part.x() * c.h_samp_factor / (DCTSIZE * s.maxH);
            const int top = part.y() * c.v_samp_factor / (DCTSIZE * s.maxV);
            for (int r = 0; r < grid.height; ++r)
                partRows[std::size_t(i)].push_back(s.rows[std::size_t(i)][std::size_t(top + r)] + left);
            blocks.components.push_back(
                {grid.width, grid.height, {{&partRows[std::size_t(i)], 0, 0, grid.width, grid.height, 1}}});
        }
        tCanvasRows rows(blocks);
        // Its blocks are encoded again with the standard tables: checked as the copied ones are,
        // in the order that little file codes them.
        std::vector<tCountedComponent> scanned;
        for (int i = 0; i < s.picture.num_components; ++i) {
            const jpeg_component_info& c = s.picture.comp_info[i];
            scanned.push_back({c.h_samp_factor, c.v_samp_factor,
                               ceilDiv(qint64(part.width()) * c.h_samp_factor, qint64(DCTSIZE) * s.maxH),
                               ceilDiv(qint64(part.height()) * c.v_samp_factor, qint64(DCTSIZE) * s.maxV), 0,
                               0});
        }
        if (CountScan(scanned, ceilDiv(part.width(), qint64(DCTSIZE) * s.maxH), 0,
                      ceilDiv(part.height(), qint64(DCTSIZE) * s.maxV),
                      [&rows](int c, int first, int count) { return rows.rows(c, first, count); })
                .outOfRange)
            refuseOutOfRange();
        std::vector<tCanvasArray> arrays;
        for (int i = 0; i < s.picture.num_components; ++i)
            arrays.push_back({&rows, i});
        std::vector<jvirt_barray_ptr> arrayPointers;
        for (tCanvasArray& array : arrays)
            arrayPointers.push_back(reinterpret_cast<jvirt_barray_ptr>(&array));
        edge.rgb.resize(std::size_t(part.width()) * std::size_t(part.height()) * 3);
        tLittleJpeg little;
        if (!little.encodeBlocks(writer.err, picture, arrayPointers.data(), part.width(), part.height()) ||
            !little.readPixels(writer.err, edge.rgb.data()))
            fail();
    };
    const int mcuWidth = DCTSIZE * s.maxH, mcuHeight = DCTSIZE * s.maxV; // as stored
    if (storedWhole.width() < stored.width()) {
        const int left = std::max(0, storedWhole.width() - mcuWidth);
        right.part = QRect(left, 0, stored.width() - left, stored.height());
        decodeEdge(right);
    }
    if (storedWhole.height() < stored.height()) {
        const int top = std::max(0, storedWhole.height() - mcuHeight);
        bottom.part = QRect(0, top, stored.width(), stored.height() - top);
        decodeEdge(bottom);
    }
    // The picture's pixels a band needs (as shown): only ever those of the edges.
    const auto edgePixels = [&](int y, int left, int count, uchar* to) {
        for (int x = left; x < left + count; ++x, to += 3) {
            const QPoint at = StoredPoint(orientation, stored, QPoint(x, y));
            const tEdge* edge = at.x() >= storedWhole.width()    ? &right
                                : at.y() >= storedWhole.height() ? &bottom
                                                                 : nullptr;
            if (!edge)
                return false; // a copied block: never composed here
            const std::size_t offset =
                std::size_t(at.y() - edge->part.y()) * std::size_t(edge->part.width()) +
                std::size_t(at.x() - edge->part.x());
            std::memcpy(to, &edge->rgb[offset * 3], 3);
        }
        return true;
    };
    // The colours chosen in sRGB go into the picture's own space where it keeps a profile; the
    // picture's own pixels are in it already.
    tTitleComposition drawn = composition;
    if (const auto toProfile = tColorTransform::FromSrgb(s.metadata.icc)) {
        toProfile->apply(drawn.border, drawn.border, 1);
        for (int y = 0; y < drawn.strip.height(); ++y)
            toProfile->apply(drawn.strip.scanLine(y), drawn.strip.scanLine(y), drawn.strip.width());
    }

    // Each component's blocks: the picture's whole MCUs, turned, at its place on the grid ...
    tCanvasBlocks blocks;
    const auto blockRect = [&writer](const jpeg_component_info& c, const QRect& pixels) {
        const int hs = c.h_samp_factor, vs = c.v_samp_factor;
        const tBlockGrid grid = gridOf(pixels.width(), pixels.height(), c, writer.maxH, writer.maxV);
        return QRect(int(qint64(pixels.x()) * hs / (DCTSIZE * writer.maxH)),
                     int(qint64(pixels.y()) * vs / (DCTSIZE * writer.maxV)), grid.width, grid.height);
    };
    for (int i = 0; i < writer.info.num_components; ++i) {
        const jpeg_component_info& c = writer.info.comp_info[i];
        const tBlockGrid grid = gridOf(canvas.width(), canvas.height(), c, writer.maxH, writer.maxV);
        tCanvasBlocks::tComponent& component = blocks.components.emplace_back();
        component.gridWidth = grid.width;
        component.gridHeight = grid.height;
        if (!whole.isEmpty()) {
            const QRect at = blockRect(c, whole);
            component.parts.push_back(
                {&s.rows[std::size_t(i)], at.x(), at.y(), at.width(), at.height(), orientation});
        }
    }
    // ... and everything round them, in bands that start on the grid: above them, below them,
    // and beside them on the left and the right, each encoded as a little JPEG with the new
    // file's tables and read back as coefficients.
    const int wholeRight = whole.x() + whole.width(), wholeBottom = whole.y() + whole.height();
    const QRect bandRects[] = {QRect(0, 0, canvas.width(), whole.top()),
                               QRect(0, wholeBottom, canvas.width(), canvas.height() - wholeBottom),
                               QRect(0, whole.top(), whole.left(), whole.height()),
                               QRect(wholeRight, whole.top(), canvas.width() - wholeRight, whole.height())};
    std::vector<std::unique_ptr<tLittleJpeg>> bands;
    for (const QRect& band : bandRects) {
        if (band.isEmpty())
            continue;
        std::vector<unsigned char> rgb(std::size_t(band.width()) * std::size_t(band.height()) * 3);
        for (int y = 0; y < band.height(); ++y) {
            unsigned char* row = rgb.data() + std::size_t(y) * std::size_t(band.width()) * 3;
            if (!ComposeRowPart(drawn, band.top() + y, band.left(), band.width(), row, edgePixels))
                throw PictureWriteError(QStringLiteral("JPEG: a band overlaps the copied blocks"));
        }
        tLittleJpeg& encoded = *bands.emplace_back(std::make_unique<tLittleJpeg>());
        if (!encoded.encodePixels(writer.err, picture, transposed, rgb.data(), band.width(), band.height()))
            fail();
        if (encoded.destination.failed)
            throw PictureWriteError(QStringLiteral("JPEG: no memory for a band round the picture"));
        if (!encoded.readBlocks(writer.err))
            fail();
        for (int i = 0; i < writer.info.num_components; ++i) {
            const QRect at = blockRect(writer.info.comp_info[i], band);
            blocks.components[std::size_t(i)].parts.push_back(
                {&encoded.rows[std::size_t(i)], at.x(), at.y(), at.width(), at.height(), 1});
        }
    }

    tHuffmanCounts counts = countSymbols(blocks, writer);
    if (counts.outOfRange)
        refuseOutOfRange();
    if (!writer.setTables(counts))
        fail();
    tCanvasRows rows(blocks);
    std::vector<tCanvasArray> arrays;
    for (int i = 0; i < writer.info.num_components; ++i)
        arrays.push_back({&rows, i});
    std::vector<jvirt_barray_ptr> arrayPointers;
    for (tCanvasArray& array : arrays)
        arrayPointers.push_back(reinterpret_cast<jvirt_barray_ptr>(&array));
    if (!writer.finish(arrayPointers.data(), MetadataMarkers(keep), s.metadata.icc))
        fail();
    if (writer.destination.failed)
        throw PictureWriteError(WriteFailure(out, writer.destination.error));
}

} // namespace TavoUnitGraphics
