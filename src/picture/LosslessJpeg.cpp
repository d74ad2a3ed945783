// The picture's blocks copied, the rest encoded with the picture's own tables. Every libjpeg call
// runs in a small function whose locals are trivially destructible, behind the setjmp of the
// error manager all the objects of one step share; the message is thrown after the jump.
#include "picture/LosslessJpeg.h"

#include <QBuffer>

#include "picture/ColorProfile.h"
#include "picture/JpegLibrary.h"
#include "picture/PhotoMetadata.h"
#include "picture/PictureErrors.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <numeric>
#include <vector>

namespace TavoUnitGraphics {

using namespace JpegLibrary;

namespace {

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

// Copies a rectangle of blocks from one coefficient array to another; false after a library error.
bool copyBlocks(ErrorManager& err, j_common_ptr fromInfo, jvirt_barray_ptr from, int fromX, int fromY,
                j_common_ptr toInfo, jvirt_barray_ptr to, int toX, int toY, int columns, int rows) {
    if (setjmp(err.jump))
        return false;
    for (int r = 0; r < rows; ++r) {
        JBLOCKARRAY source =
            (*fromInfo->mem->access_virt_barray)(fromInfo, from, JDIMENSION(fromY + r), 1, FALSE);
        JBLOCKARRAY target = (*toInfo->mem->access_virt_barray)(toInfo, to, JDIMENSION(toY + r), 1, TRUE);
        std::memcpy(target[0] + toX, source[0] + fromX, std::size_t(columns) * sizeof(JBLOCK));
    }
    return true;
}

// A band of the canvas encoded as a little JPEG of its own with the picture's tables, and read
// back as coefficients.
struct tBand {
    jpeg_compress_struct encoder{};
    bool encoderMade = false;
    jpeg_decompress_struct decoder{};
    bool decoderMade = false;
    QBuffer bytes;
    DeviceDestination destination{};
    jvirt_barray_ptr* coefficients = nullptr;

    tBand() { bytes.open(QIODevice::WriteOnly); }
    tBand(const tBand&) = delete;
    tBand& operator=(const tBand&) = delete;
    ~tBand() {
        if (decoderMade)
            jpeg_destroy_decompress(&decoder);
        if (encoderMade)
            jpeg_destroy_compress(&encoder);
    }

    bool encode(ErrorManager& err, j_decompress_ptr picture, const unsigned char* rgb, int width,
                int height) {
        if (setjmp(err.jump))
            return false;
        encoder.err = &err.pub;
        jpeg_create_compress(&encoder);
        encoderMade = true;
        jpeg_copy_critical_parameters(picture, &encoder); // tables, sampling, colour space
        encoder.image_width = JDIMENSION(width);
        encoder.image_height = JDIMENSION(height);
        encoder.in_color_space = JCS_RGB; // converted to the picture's space by the library
        encoder.input_components = 3;
        encoder.write_JFIF_header = FALSE;
        encoder.write_Adobe_marker = FALSE;
        destination.out = &bytes;
        destination.pub.init_destination = initDestination;
        destination.pub.empty_output_buffer = emptyOutputBuffer;
        destination.pub.term_destination = termDestination;
        encoder.dest = &destination.pub;
        jpeg_start_compress(&encoder, TRUE);
        while (encoder.next_scanline < encoder.image_height) {
            JSAMPROW row =
                const_cast<JSAMPROW>(rgb + std::size_t(encoder.next_scanline) * std::size_t(width) * 3);
            jpeg_write_scanlines(&encoder, &row, 1);
        }
        jpeg_finish_compress(&encoder);
        return true;
    }

    bool readBack(ErrorManager& err) {
        if (setjmp(err.jump))
            return false;
        decoder.err = &err.pub;
        jpeg_create_decompress(&decoder);
        decoderMade = true;
        jpeg_mem_src(&decoder, reinterpret_cast<const unsigned char*>(bytes.data().constData()),
                     static_cast<unsigned long>(bytes.data().size()));
        jpeg_read_header(&decoder, TRUE);
        coefficients = jpeg_read_coefficients(&decoder);
        return true;
    }
};

// The picture's pixels where its blocks cannot be copied: the columns from `fromX` on (every
// row), or the rows from `fromY` on (every column), decoded as the library decodes the file.
struct tEdgeDecoder {
    jpeg_decompress_struct info{};
    bool made = false;

    tEdgeDecoder() = default;
    tEdgeDecoder(const tEdgeDecoder&) = delete;
    tEdgeDecoder& operator=(const tEdgeDecoder&) = delete;
    ~tEdgeDecoder() {
        if (made)
            jpeg_destroy_decompress(&info);
    }

    // out: (width - fromX) x height pixels, RGB; row: a row of the cropped output.
    bool columns(ErrorManager& err, const QByteArray& file, int fromX, unsigned char* out,
                 unsigned char* row) {
        if (setjmp(err.jump))
            return false;
        start(err, file);
        const JDIMENSION width = info.image_width;
        JDIMENSION left = JDIMENSION(fromX), wanted = width - left;
        jpeg_crop_scanline(&info, &left, &wanted); // widened to the left to the iMCU's edge
        const std::size_t skip = std::size_t(JDIMENSION(fromX) - left) * 3;
        const std::size_t bytes = std::size_t(width - JDIMENSION(fromX)) * 3;
        while (info.output_scanline < info.output_height) {
            unsigned char* target = out + std::size_t(info.output_scanline) * bytes;
            jpeg_read_scanlines(&info, &row, 1);
            std::memcpy(target, row + skip, bytes);
        }
        return true;
    }

    // out: width x (height - fromY) pixels, RGB.
    bool rows(ErrorManager& err, const QByteArray& file, int fromY, unsigned char* out) {
        if (setjmp(err.jump))
            return false;
        start(err, file);
        jpeg_skip_scanlines(&info, JDIMENSION(fromY));
        while (info.output_scanline < info.output_height) {
            JSAMPROW target =
                out + std::size_t(info.output_scanline - JDIMENSION(fromY)) * info.output_width * 3;
            jpeg_read_scanlines(&info, &target, 1);
        }
        return true;
    }

private:
    void start(ErrorManager& err, const QByteArray& file) {
        info.err = &err.pub;
        jpeg_create_decompress(&info);
        made = true;
        jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(file.constData()),
                     static_cast<unsigned long>(file.size()));
        jpeg_read_header(&info, TRUE);
        info.out_color_space = JCS_RGB;
        jpeg_start_decompress(&info);
    }
};

// The new file: its compressor, its arrays of coefficients, where it goes.
struct tWriter {
    ErrorManager err;
    jpeg_compress_struct info{};
    bool made = false;
    DeviceDestination destination{};
    jvirt_barray_ptr arrays[MAX_COMPONENTS] = {};
    int maxH = 1, maxV = 1;

    tWriter() { installErrorManager(err); }
    tWriter(const tWriter&) = delete;
    tWriter& operator=(const tWriter&) = delete;
    ~tWriter() {
        if (made)
            jpeg_destroy_compress(&info);
    }

    bool start(j_decompress_ptr picture, int width, int height, QIODevice& out) {
        if (setjmp(err.jump))
            return false;
        info.err = &err.pub;
        jpeg_create_compress(&info);
        made = true;
        info.mem->max_memory_to_use = long(kMaxPixelBytes + (qint64(64) << 20));
        jpeg_copy_critical_parameters(picture, &info); // the picture's tables and sampling
        info.image_width = JDIMENSION(width);
        info.image_height = JDIMENSION(height);
        info.optimize_coding = TRUE; // baseline, Huffman tables made for this file
        destination.out = &out;
        destination.pub.init_destination = initDestination;
        destination.pub.empty_output_buffer = emptyOutputBuffer;
        destination.pub.term_destination = termDestination;
        info.dest = &destination.pub;
        for (int i = 0; i < info.num_components; ++i) {
            maxH = std::max(maxH, info.comp_info[i].h_samp_factor);
            maxV = std::max(maxV, info.comp_info[i].v_samp_factor);
        }
        for (int i = 0; i < info.num_components; ++i) {
            const jpeg_component_info& c = info.comp_info[i];
            const tBlockGrid grid = gridOf(width, height, c, maxH, maxV);
            arrays[i] = (*info.mem->request_virt_barray)(
                reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE, FALSE, JDIMENSION(grid.width),
                JDIMENSION(grid.height), JDIMENSION(c.v_samp_factor));
        }
        (*info.mem->realize_virt_arrays)(reinterpret_cast<j_common_ptr>(&info));
        // The library lets a writer skip no rows: every row is marked defined here, top down, so
        // the picture and the bands may then be placed in any order. Not zeroed: the picture and
        // the bands cover every block, the MCUs' padding included (the tests decode them all).
        for (int i = 0; i < info.num_components; ++i) {
            const tBlockGrid grid = gridOf(width, height, info.comp_info[i], maxH, maxV);
            for (int row = 0; row < grid.height; ++row)
                (*info.mem->access_virt_barray)(reinterpret_cast<j_common_ptr>(&info), arrays[i],
                                                JDIMENSION(row), 1, TRUE);
        }
        return true;
    }

    // The blocks of `from` (a width x height picture's worth) placed with their top left
    // corner at pixel (x, y), which is on the MCU grid.
    bool place(j_common_ptr fromInfo, jvirt_barray_ptr* from, const jpeg_component_info* fromComponents,
               int x, int y, qint64 width, qint64 height) {
        const qint64 canvasWidth = info.image_width, canvasHeight = info.image_height;
        for (int i = 0; i < info.num_components; ++i) {
            const jpeg_component_info& c = info.comp_info[i];
            const int left = int(qint64(x) * c.h_samp_factor / (DCTSIZE * maxH));
            const int top = int(qint64(y) * c.v_samp_factor / (DCTSIZE * maxV));
            const tBlockGrid source = gridOf(width, height, fromComponents[i], maxH, maxV);
            const tBlockGrid target = gridOf(canvasWidth, canvasHeight, c, maxH, maxV);
            const int columns = std::min(source.width, target.width - left);
            const int rows = std::min(source.height, target.height - top);
            if (columns > 0 && rows > 0 &&
                !copyBlocks(err, fromInfo, from[i], 0, 0, reinterpret_cast<j_common_ptr>(&info), arrays[i],
                            left, top, columns, rows))
                return false;
        }
        return true;
    }

    bool finish(const std::vector<tMarker>& markers, const QByteArray& icc) {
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

} // namespace

struct tLosslessJpeg::tState {
    QByteArray file;
    ErrorManager err;
    ScanBudget budget;
    jpeg_decompress_struct picture{};
    bool made = false;
    jvirt_barray_ptr* coefficients = nullptr;
    tPictureMetadata metadata;
    int maxH = 1, maxV = 1;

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
        picture.mem->max_memory_to_use = long(kMaxPixelBytes / 2 + (qint64(64) << 20)); // beyond: refused
        budget.pub.progress_monitor = onProgress;
        picture.progress = &budget.pub;
        jpeg_mem_src(&picture, reinterpret_cast<const unsigned char*>(file.constData()),
                     static_cast<unsigned long>(file.size()));
        jpeg_save_markers(&picture, JPEG_APP0 + 1, 0xFFFF);
        jpeg_save_markers(&picture, JPEG_APP0 + 2, 0xFFFF);
        jpeg_save_markers(&picture, JPEG_APP0 + 13, 0xFFFF);
        jpeg_read_header(&picture, TRUE);
        return true;
    }

    bool readIcc() {
        if (setjmp(err.jump))
            return false;
        JOCTET* icc = nullptr;
        unsigned int iccSize = 0;
        if (jpeg_read_icc_profile(&picture, &icc, &iccSize) && icc) {
            metadata.icc = QByteArray(reinterpret_cast<const char*>(icc), qsizetype(iccSize));
            std::free(icc);
        }
        return true;
    }

    bool readCoefficients() {
        if (setjmp(err.jump))
            return false;
        coefficients = jpeg_read_coefficients(&picture);
        return true;
    }

    [[noreturn]] void refuse() const { throw NotAPicture(QStringLiteral("JPEG: %1").arg(MessageOf(err))); }
};

tTitleLayout LosslessLayout(const tTitleLayout& layout, tMcu mcu) {
    tTitleLayout moved = layout;
    const int grid = std::lcm(mcu.width, mcu.height); // on both grids (24 x 16 MCUs: 48)
    const int border = roundUp(layout.border, grid);
    const int width = layout.picture.width(), height = layout.picture.height();
    const bool above = layout.strip.top() < layout.picture.top();
    const int line =
        above ? roundUp(qint64(border) + layout.lineHeight, mcu.height) - border : layout.lineHeight;
    moved.border = border;
    moved.lineHeight = line;
    moved.textTop = layout.textTop + (line - layout.lineHeight) / 2;
    moved.canvasWidth = qint64(width) + 2 * qint64(border);
    moved.canvasHeight = qint64(height) + 2 * qint64(border) + line;
    const bool fits = moved.canvasWidth <= std::numeric_limits<int>::max() &&
                      moved.canvasHeight <= std::numeric_limits<int>::max();
    moved.canvas = fits ? QSize(int(moved.canvasWidth), int(moved.canvasHeight)) : QSize(0, 0);
    moved.strip = QRect(border, above ? border : border + height, width, line);
    moved.picture = QRect(border, above ? border + line : border, width, height);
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
    if (qint64(p.image_width) * p.image_height > kMaxPixelsPerByte * s.file.size())
        throw NotAPicture(QStringLiteral("JPEG: %1 x %2 from %3 bytes: more than %4 pixels a byte")
                              .arg(p.image_width)
                              .arg(p.image_height)
                              .arg(s.file.size())
                              .arg(kMaxPixelsPerByte));
    qint64 blocks = 0;
    for (int i = 0; i < p.num_components; ++i) {
        s.maxH = std::max(s.maxH, p.comp_info[i].h_samp_factor);
        s.maxV = std::max(s.maxV, p.comp_info[i].v_samp_factor);
        blocks += qint64(p.comp_info[i].width_in_blocks) * p.comp_info[i].height_in_blocks;
    }
    s.budget.allowed = kScanVisitsPerBlock * blocks + kScanVisitsAllowance;
    KeepMetadata(p.marker_list, s.metadata);
    if (!s.readIcc())
        s.refuse();
    if (const int orientation = PhotoMetadata::Orientation(s.metadata.exif); orientation != 1)
        throw LosslessRefusal(
            QStringLiteral("EXIF orientation %1: a picture to be turned is titled only by decoding it")
                .arg(orientation));
    // The encoder divides by each table value times eight, in sixteen bits: a table that no
    // encoder can use (a hostile file's 0) cannot encode the border with it.
    for (const JQUANT_TBL* table : p.quant_tbl_ptrs)
        if (table)
            for (const UINT16 value : table->quantval)
                if (value == 0 || value >= 8192)
                    throw LosslessRefusal(QStringLiteral("a quantization table holds %1").arg(value));
    // The coefficients are held whole, two bytes each, and the new file's as many again and more:
    // held to the budget a decoded picture has.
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
    return QSize(int(state_->picture.image_width), int(state_->picture.image_height));
}

tMcu tLosslessJpeg::mcu() const {
    return {DCTSIZE * state_->maxH, DCTSIZE * state_->maxV};
}

const tPictureMetadata& tLosslessJpeg::metadata() const {
    return state_->metadata;
}

void tLosslessJpeg::write(const tTitleComposition& composition, QIODevice& out,
                          const tPictureMetadata& keep) const {
    tState& s = *state_;
    const tTitleLayout& layout = composition.layout;
    const tMcu m = mcu();
    if (layout.picture.size() != size() || layout.picture.x() % m.width != 0 ||
        layout.picture.y() % m.height != 0)
        throw PictureWriteError(QStringLiteral("JPEG: the picture is not on the grid of its blocks"));
    // The new file's coefficients, held whole before they are written: within the same budget.
    const qint64 canvasBlocks = qint64(ceilDiv(layout.canvasWidth, m.width)) *
                                ceilDiv(layout.canvasHeight, m.height) * (m.width / DCTSIZE) *
                                (m.height / DCTSIZE) * s.picture.num_components;
    if (layout.canvas.isEmpty() || canvasBlocks * qint64(sizeof(JBLOCK)) > kMaxPixelBytes)
        throw PictureWriteError(
            QStringLiteral("JPEG: %1 x %2 is too large to write without decoding the picture")
                .arg(layout.canvasWidth)
                .arg(layout.canvasHeight));
    tWriter writer;
    // The picture's arrays answer to this step's error manager while it lasts.
    struct tErrorsHere {
        jpeg_decompress_struct& picture;
        jpeg_error_mgr* before;
        ~tErrorsHere() { picture.err = before; }
    } errorsHere{s.picture, s.picture.err};
    s.picture.err = &writer.err.pub;
    const auto fail = [&writer] {
        throw PictureWriteError(QStringLiteral("JPEG: %1").arg(MessageOf(writer.err)));
    };
    const QSize canvas = layout.canvas;
    if (!writer.start(&s.picture, canvas.width(), canvas.height(), out))
        fail();
    // The picture's whole MCUs are copied; where its width or height ends inside an MCU, the
    // blocks of that last column or row of MCUs hold padding that would show in the border:
    // those are decoded, composed with the border and encoded again.
    const QRect p = layout.picture;
    const int wholeWidth = p.width() / m.width * m.width, wholeHeight = p.height() / m.height * m.height;
    if (wholeWidth > 0 && wholeHeight > 0 &&
        !writer.place(reinterpret_cast<j_common_ptr>(&s.picture), s.coefficients, s.picture.comp_info, p.x(),
                      p.y(), wholeWidth, wholeHeight))
        fail();
    std::vector<unsigned char> rightEdge, bottomEdge; // RGB: (P - whole) x Q, and P x (Q - whole)
    if (wholeWidth < p.width()) {
        rightEdge.resize(std::size_t(p.width() - wholeWidth) * std::size_t(p.height()) * 3);
        std::vector<unsigned char> row(std::size_t(p.width() - wholeWidth + 2 * m.width) * 3);
        tEdgeDecoder decoder;
        if (!decoder.columns(writer.err, s.file, wholeWidth, rightEdge.data(), row.data()))
            fail();
    }
    if (wholeHeight < p.height()) {
        bottomEdge.resize(std::size_t(p.width()) * std::size_t(p.height() - wholeHeight) * 3);
        tEdgeDecoder decoder;
        if (!decoder.rows(writer.err, s.file, wholeHeight, bottomEdge.data()))
            fail();
    }
    // The picture's pixels a band needs: only ever those of the edges.
    const auto edgePixels = [&](int y, int left, int count, uchar* to) {
        for (int x = left; x < left + count; ++x, to += 3) {
            const unsigned char* from =
                x >= wholeWidth ? &rightEdge[(std::size_t(y) * std::size_t(p.width() - wholeWidth) +
                                              std::size_t(x - wholeWidth)) *
                                             3]
                : y >= wholeHeight
                    ? &bottomEdge[(std::size_t(y - wholeHeight) * std::size_t(p.width()) + std::size_t(x)) *
                                  3]
                    : nullptr;
            if (!from)
                return false; // a copied block: never composed here
            std::memcpy(to, from, 3);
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

    // Everything round the copied blocks, in bands that start on the grid: above them, below
    // them, and beside them on the left and the right.
    const int wholeRight = p.x() + wholeWidth, wholeBottom = p.y() + wholeHeight;
    const QRect bands[] = {QRect(0, 0, canvas.width(), p.top()),
                           QRect(0, wholeBottom, canvas.width(), canvas.height() - wholeBottom),
                           QRect(0, p.top(), p.left(), wholeHeight),
                           QRect(wholeRight, p.top(), canvas.width() - wholeRight, wholeHeight)};
    for (const QRect& band : bands) {
        if (band.isEmpty())
            continue;
        std::vector<unsigned char> rgb(std::size_t(band.width()) * std::size_t(band.height()) * 3);
        for (int y = 0; y < band.height(); ++y) {
            unsigned char* row = rgb.data() + std::size_t(y) * std::size_t(band.width()) * 3;
            if (!ComposeRowPart(drawn, band.top() + y, band.left(), band.width(), row, edgePixels))
                throw PictureWriteError(QStringLiteral("JPEG: a band overlaps the copied blocks"));
        }
        tBand encoded;
        if (!encoded.encode(writer.err, &s.picture, rgb.data(), band.width(), band.height()) ||
            !encoded.readBack(writer.err) ||
            !writer.place(reinterpret_cast<j_common_ptr>(&encoded.decoder), encoded.coefficients,
                          encoded.decoder.comp_info, band.left(), band.top(), band.width(), band.height()))
            fail();
    }
    const std::vector<tMarker> markers = MetadataMarkers(keep);
    if (!writer.finish(markers, s.metadata.icc))
        fail();
    if (writer.destination.failed)
        throw PictureWriteError(WriteFailure(out, writer.destination.error));
}

} // namespace TavoUnitGraphics
