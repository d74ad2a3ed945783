#include "picture/lossless/BlockCopier.h"

#include "picture/PictureErrors.h"
#include "picture/PictureMemory.h"
#include "picture/codecs/ColorTransform.h"
#include "picture/lossless/BandJpeg.h"
#include "picture/lossless/CanvasBlocks.h"
#include "picture/lossless/CopyWriter.h"
#include "picture/metadata/Orientation.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace TavoUnitGraphics {

using namespace Lossless;

namespace {

// A coefficient that a baseline file of 8-bit samples cannot hold is a damaged file's: encoded
// again, it would come out as another block (or as data the decoder calls corrupt).
[[noreturn]] void refuseOutOfRange() {
    throw LosslessRefusal(
        QStringLiteral("a coefficient of the picture is out of the range a baseline file holds "
                       "(a damaged file?)"));
}

[[noreturn]] void fail(const tCopyWriter& writer) {
    throw PictureWriteError(QStringLiteral("JPEG: %1").arg(JpegLibrary::MessageOf(writer.err)));
}

// Where the picture's whole MCUs go in the new file (as shown), checked to be on its grid; and
// the canvas checked to be within the budget of the bands held as coefficients.
QPoint CopiedAt(const tJpegBlocks& jpeg, const tTitleLayout& layout) {
    const tMcu m = jpeg.mcu();
    const QPoint copiedAt = layout.picture.topLeft() + jpeg.lead();
    if (layout.picture.size() != jpeg.size() || copiedAt.x() % m.width != 0 || copiedAt.y() % m.height != 0)
        throw PictureWriteError(QStringLiteral("JPEG: the picture is not on the grid of its blocks"));
    // The bands round the picture are held as coefficients until the file is written: at most
    // the canvas's worth, within the budget of a decoded picture.
    const qint64 canvasBlocks = qint64(ceilDiv(layout.canvasWidth, m.width)) *
                                ceilDiv(layout.canvasHeight, m.height) * (m.width / DCTSIZE) *
                                (m.height / DCTSIZE) * jpeg.picture()->num_components;
    if (layout.canvas.isEmpty() || canvasBlocks * qint64(sizeof(JBLOCK)) > kMaxPixelBytes)
        throw PictureWriteError(
            QStringLiteral("JPEG: %1 x %2 is too large to write without decoding the picture")
                .arg(layout.canvasWidth)
                .arg(layout.canvasHeight));
    return copiedAt;
}

// The pixels of a partial column or row of MCUs, decoded with an MCU before them (the decoder's
// upsampling looks at the neighbours): as stored, RGB.
struct tEdge {
    QRect part;
    std::vector<unsigned char> rgb;
};

// The edge's blocks written as a little JPEG with the standard tables and decoded.
void DecodeEdge(const tJpegBlocks& jpeg, tCopyWriter& writer, tEdge& edge) {
    const QRect& part = edge.part;
    const j_decompress_ptr picture = jpeg.picture();
    const int components = picture->num_components, maxH = jpeg.maxH(), maxV = jpeg.maxV();
    std::vector<std::vector<JBLOCKROW>> partRows(static_cast<std::size_t>(components));
    tCanvasBlocks blocks;
    for (int i = 0; i < components; ++i) {
        const jpeg_component_info& c = picture->comp_info[i];
        const tBlockGrid grid = gridOf(part.width(), part.height(), c, maxH, maxV);
        const int left = part.x() * c.h_samp_factor / (DCTSIZE * maxH);
        const int top = part.y() * c.v_samp_factor / (DCTSIZE * maxV);
        for (int r = 0; r < grid.height; ++r)
            partRows[std::size_t(i)].push_back(jpeg.rows()[std::size_t(i)][std::size_t(top + r)] + left);
        blocks.components.push_back(
            {grid.width, grid.height, {{&partRows[std::size_t(i)], 0, 0, grid.width, grid.height, 1}}});
    }
    tCanvasRows rows(blocks);
    // Its blocks are encoded again with the standard tables: checked as the copied ones are, in
    // the order that little file codes them.
    std::vector<tCountedComponent> scanned;
    for (int i = 0; i < components; ++i) {
        const jpeg_component_info& c = picture->comp_info[i];
        scanned.push_back({c.h_samp_factor, c.v_samp_factor,
                           ceilDiv(qint64(part.width()) * c.h_samp_factor, qint64(DCTSIZE) * maxH),
                           ceilDiv(qint64(part.height()) * c.v_samp_factor, qint64(DCTSIZE) * maxV), 0, 0});
    }
    if (CountScan(scanned, ceilDiv(part.width(), qint64(DCTSIZE) * maxH), 0,
                  ceilDiv(part.height(), qint64(DCTSIZE) * maxV),
                  [&rows](int c, int first, int count) { return rows.rows(c, first, count); })
            .outOfRange)
        refuseOutOfRange();
    tCanvasArrays arrays(rows, components);
    edge.rgb.resize(std::size_t(part.width()) * std::size_t(part.height()) * 3);
    tBandJpeg little;
    if (!little.encodeBlocks(writer.err, picture, arrays.pointers(), part.width(), part.height()) ||
        !little.readPixels(writer.err, edge.rgb.data()))
        fail(writer);
}

// The picture's partial column and row of MCUs, at the right and the bottom as stored (where
// the orientation shows them: at the left or the top, before the lead): their blocks hold
// padding that would show in the border, so they are composed with the border and encoded again.
class tEdges {
public:
    tEdges(const tJpegBlocks& jpeg, tCopyWriter& writer)
        : orientation_(jpeg.orientation()), stored_(jpeg.stored()), whole_(jpeg.whole()) {
        const int mcuWidth = DCTSIZE * jpeg.maxH(), mcuHeight = DCTSIZE * jpeg.maxV(); // as stored
        if (whole_.width() < stored_.width()) {
            const int left = std::max(0, whole_.width() - mcuWidth);
            right_.part = QRect(left, 0, stored_.width() - left, stored_.height());
            DecodeEdge(jpeg, writer, right_);
        }
        if (whole_.height() < stored_.height()) {
            const int top = std::max(0, whole_.height() - mcuHeight);
            bottom_.part = QRect(0, top, stored_.width(), stored_.height() - top);
            DecodeEdge(jpeg, writer, bottom_);
        }
    }

    // The picture's pixels a band needs (as shown): only ever those of the edges; false for a
    // copied block, which is never composed here.
    bool pixels(int y, int left, int count, uchar* to) const {
        for (int x = left; x < left + count; ++x, to += 3) {
            const QPoint at = StoredPoint(orientation_, stored_, QPoint(x, y));
            const tEdge* edge = at.x() >= whole_.width()    ? &right_
                                : at.y() >= whole_.height() ? &bottom_
                                                            : nullptr;
            if (!edge)
                return false;
            const std::size_t offset =
                std::size_t(at.y() - edge->part.y()) * std::size_t(edge->part.width()) +
                std::size_t(at.x() - edge->part.x());
            std::memcpy(to, &edge->rgb[offset * 3], 3);
        }
        return true;
    }

private:
    int orientation_;
    QSize stored_, whole_;
    tEdge right_, bottom_;
};

// The colours chosen in sRGB go into the picture's own space where it keeps a profile; the
// picture's own pixels are in it already.
tTitleComposition InPictureSpace(const tTitleComposition& composition, const QByteArray& icc) {
    tTitleComposition drawn = composition;
    if (const auto toProfile = tColorTransform::FromSrgb(icc)) {
        toProfile->apply(drawn.border, drawn.border, 1);
        for (int y = 0; y < drawn.strip.height(); ++y)
            toProfile->apply(drawn.strip.scanLine(y), drawn.strip.scanLine(y), drawn.strip.width());
    }
    return drawn;
}

// The blocks of component c that pixels of the new file cover.
QRect BlockRect(const tCopyWriter& writer, const jpeg_component_info& c, const QRect& pixels) {
    const int hs = c.h_samp_factor, vs = c.v_samp_factor;
    const tBlockGrid grid = gridOf(pixels.width(), pixels.height(), c, writer.maxH, writer.maxV);
    return QRect(int(qint64(pixels.x()) * hs / (DCTSIZE * writer.maxH)),
                 int(qint64(pixels.y()) * vs / (DCTSIZE * writer.maxV)), grid.width, grid.height);
}

// Each component's grid with the picture's whole MCUs, turned, at their place on it.
tCanvasBlocks PlacePicture(const tJpegBlocks& jpeg, const tCopyWriter& writer, const QRect& whole) {
    tCanvasBlocks blocks;
    for (int i = 0; i < writer.info.num_components; ++i) {
        const jpeg_component_info& c = writer.info.comp_info[i];
        const tBlockGrid grid =
            gridOf(writer.info.image_width, writer.info.image_height, c, writer.maxH, writer.maxV);
        tCanvasBlocks::tComponent& component = blocks.components.emplace_back();
        component.gridWidth = grid.width;
        component.gridHeight = grid.height;
        if (!whole.isEmpty()) {
            const QRect at = BlockRect(writer, c, whole);
            component.parts.push_back(
                {&jpeg.rows()[std::size_t(i)], at.x(), at.y(), at.width(), at.height(), jpeg.orientation()});
        }
    }
    return blocks;
}

// Everything round the picture's whole MCUs, in bands that start on the grid (above them, below
// them, and beside them on the left and the right), each encoded as a little JPEG with the new
// file's tables, read back as coefficients and placed on the grid. The bands are kept in bands
// for as long as blocks refers to them.
void PlaceBands(const tJpegBlocks& jpeg, tCopyWriter& writer, const tTitleComposition& drawn,
                const tEdges& edges, const QRect& whole, tCanvasBlocks& blocks,
                std::vector<std::unique_ptr<tBandJpeg>>& bands) {
    const QSize canvas(int(writer.info.image_width), int(writer.info.image_height));
    const bool transposed = SwapsSides(jpeg.orientation());
    const int wholeRight = whole.x() + whole.width(), wholeBottom = whole.y() + whole.height();
    const QRect bandRects[] = {QRect(0, 0, canvas.width(), whole.top()),
                               QRect(0, wholeBottom, canvas.width(), canvas.height() - wholeBottom),
                               QRect(0, whole.top(), whole.left(), whole.height()),
                               QRect(wholeRight, whole.top(), canvas.width() - wholeRight, whole.height())};
    const auto edgePixels = [&edges](int y, int left, int count, uchar* to) {
        return edges.pixels(y, left, count, to);
    };
    for (const QRect& band : bandRects) {
        if (band.isEmpty())
            continue;
        std::vector<unsigned char> rgb(std::size_t(band.width()) * std::size_t(band.height()) * 3);
        for (int y = 0; y < band.height(); ++y) {
            unsigned char* row = rgb.data() + std::size_t(y) * std::size_t(band.width()) * 3;
            if (!ComposeRowPart(drawn, band.top() + y, band.left(), band.width(), row, edgePixels))
                throw PictureWriteError(QStringLiteral("JPEG: a band overlaps the copied blocks"));
        }
        tBandJpeg& encoded = *bands.emplace_back(std::make_unique<tBandJpeg>());
        if (!encoded.encodePixels(writer.err, jpeg.picture(), transposed, rgb.data(), band.width(),
                                  band.height()))
            fail(writer);
        if (encoded.destination.failed)
            throw PictureWriteError(QStringLiteral("JPEG: no memory for a band round the picture"));
        if (!encoded.readBlocks(writer.err))
            fail(writer);
        for (int i = 0; i < writer.info.num_components; ++i) {
            const QRect at = BlockRect(writer, writer.info.comp_info[i], band);
            blocks.components[std::size_t(i)].parts.push_back(
                {&encoded.rows[std::size_t(i)], at.x(), at.y(), at.width(), at.height(), 1});
        }
    }
}

// The file coded once: its symbols counted, the optimal tables made from the counts, the blocks
// written with the metadata.
void WriteFile(tCopyWriter& writer, const tCanvasBlocks& blocks, const tPictureMetadata& keep,
               const QByteArray& icc, QIODevice& out) {
    tHuffmanCounts counts = countSymbols(blocks, writer);
    if (counts.outOfRange)
        refuseOutOfRange();
    if (!writer.setTables(counts))
        fail(writer);
    tCanvasRows rows(blocks);
    tCanvasArrays arrays(rows, writer.info.num_components);
    if (!writer.finish(arrays.pointers(), JpegLibrary::MetadataMarkers(keep), icc))
        fail(writer);
    if (writer.destination.failed)
        throw PictureWriteError(WriteFailure(out, writer.destination.error));
}

} // namespace

void WriteCopyingBlocks(const tJpegBlocks& jpeg, const tTitleComposition& composition, QIODevice& out,
                        const tPictureMetadata& keep) {
    const tTitleLayout& layout = composition.layout;
    const QPoint copiedAt = CopiedAt(jpeg, layout);
    const bool transposed = SwapsSides(jpeg.orientation());
    tCopyWriter writer;
    if (!writer.start(jpeg.picture(), transposed, layout.canvas.width(), layout.canvas.height(), out))
        fail(writer);
    // The picture's whole MCUs are copied; its partial ones are encoded again with the border.
    const QRect whole(copiedAt, transposed ? jpeg.whole().transposed() : jpeg.whole()); // as shown
    const tEdges edges(jpeg, writer);
    const tTitleComposition drawn = InPictureSpace(composition, jpeg.metadata().icc);
    tCanvasBlocks blocks = PlacePicture(jpeg, writer, whole);
    std::vector<std::unique_ptr<tBandJpeg>> bands;
    PlaceBands(jpeg, writer, drawn, edges, whole, blocks, bands);
    WriteFile(writer, blocks, keep, jpeg.metadata().icc, out);
}

} // namespace TavoUnitGraphics
