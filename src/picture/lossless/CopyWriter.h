#pragma once

// The titled file made of blocks: its compressor, coded once with optimal Huffman tables from
// counts of its symbols.
#include "picture/codecs/jpeg/JpegLibrary.h"
#include "picture/lossless/BandJpeg.h"
#include "picture/lossless/CanvasBlocks.h"
#include "picture/lossless/HuffmanCounts.h"

#include <QByteArray>
#include <QIODevice>

#include <vector>

// Not in the library's public header, but exported by it since libjpeg 6b: the optimal Huffman
// table for counts of symbols (its optimizing encoder's own).
extern "C" void jpeg_gen_optimal_table(j_compress_ptr cinfo, JHUFF_TBL* htbl, long freq[]);

namespace TavoUnitGraphics::Lossless {

using JpegLibrary::AttachDestination;
using JpegLibrary::DeviceDestination;
using JpegLibrary::ErrorManager;
using JpegLibrary::installErrorManager;
using JpegLibrary::tMarker;

// The new file: its compressor and where it goes. Its coefficients are the canvas's, asked for a
// row at a time; its Huffman tables are made from counts of its symbols, so it is coded once.
struct tCopyWriter {
    ErrorManager err;
    jpeg_compress_struct info{};
    bool made = false;
    DeviceDestination destination{};
    int maxH = 1, maxV = 1;

    tCopyWriter() { installErrorManager(err); }
    tCopyWriter(const tCopyWriter&) = delete;
    tCopyWriter& operator=(const tCopyWriter&) = delete;
    ~tCopyWriter() {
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
tHuffmanCounts countSymbols(const tCanvasBlocks& canvas, const tCopyWriter& writer);

} // namespace TavoUnitGraphics::Lossless
