// The file's coefficients read into memory of their own. Every libjpeg call runs in a small
// function whose locals are trivially destructible, behind the setjmp of the error manager; the
// message is thrown after the jump.
#include "picture/lossless/JpegBlocks.h"

#include "picture/PictureErrors.h"
#include "picture/PictureMemory.h"
#include "picture/codecs/jpeg/JpegLibrary.h"
#include "picture/lossless/CanvasBlocks.h"
#include "picture/metadata/KeptMarkers.h"
#include "picture/metadata/Orientation.h"
#include "picture/metadata/PhotoMetadata.h"

#include <algorithm>

namespace TavoUnitGraphics {

using namespace JpegLibrary;
using Lossless::roundUp;
using Lossless::rowsOf;

namespace {

// A photograph's coefficients take about ten times its file's bytes; a very smooth one's, some
// tens of times.
constexpr qint64 kCoefficientBytesPerFileByte = 64;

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

} // namespace

struct tJpegBlocks::tState {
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

tJpegBlocks::tJpegBlocks(QByteArray file) : state_(std::make_unique<tState>()) {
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

tJpegBlocks::~tJpegBlocks() = default;

QSize tJpegBlocks::size() const {
    return ShownSize(state_->stored(), state_->orientation);
}

tMcu tJpegBlocks::mcu() const {
    const tMcu stored{DCTSIZE * state_->maxH, DCTSIZE * state_->maxV};
    return SwapsSides(state_->orientation) ? tMcu{stored.height, stored.width} : stored;
}

QPoint tJpegBlocks::lead() const {
    const tState& s = *state_;
    const QSize whole = s.whole();
    if (whole.isEmpty())
        return {}; // no block copied
    const QPoint first = ShownPoint(s.orientation, s.stored(), QPoint(0, 0));
    const QPoint last = ShownPoint(s.orientation, s.stored(), QPoint(whole.width() - 1, whole.height() - 1));
    return {std::min(first.x(), last.x()), std::min(first.y(), last.y())};
}

const tPictureMetadata& tJpegBlocks::metadata() const {
    return state_->metadata;
}

j_decompress_ptr tJpegBlocks::picture() const {
    return &state_->picture;
}

const std::vector<std::vector<JBLOCKROW>>& tJpegBlocks::rows() const {
    return state_->rows;
}

int tJpegBlocks::orientation() const {
    return state_->orientation;
}

int tJpegBlocks::maxH() const {
    return state_->maxH;
}

int tJpegBlocks::maxV() const {
    return state_->maxV;
}

QSize tJpegBlocks::stored() const {
    return state_->stored();
}

QSize tJpegBlocks::whole() const {
    return state_->whole();
}

} // namespace TavoUnitGraphics
