#pragma once

// The encoders of a titled JPEG made without decoding its picture: little JPEGs with the
// picture's tables (a band round the picture encoded from its pixels and read back as blocks, or
// a partial edge of the picture written from its blocks and decoded), and the new file itself,
// coded once with optimal tables from counts of its symbols.
#include "picture/codecs/jpeg/JpegLibrary.h"
#include "picture/lossless/CanvasBlocks.h"
#include "picture/lossless/HuffmanCounts.h"

#include <QBuffer>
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

// The new file's tables and sampling: the picture's, transposed where the picture is turned
// onto its side (its blocks' frequencies are transposed with it).
void copyCriticalParameters(j_decompress_ptr picture, j_compress_ptr to, bool transposed);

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
tHuffmanCounts countSymbols(const tCanvasBlocks& canvas, const tWriter& writer);

} // namespace TavoUnitGraphics::Lossless
