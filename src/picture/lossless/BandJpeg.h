#pragma once

// A little JPEG with a picture's tables, in memory: a band round the picture encoded from its
// pixels and read back as blocks, or a partial edge of the picture written from its blocks and
// decoded.
#include "picture/codecs/jpeg/JpegLibrary.h"
#include "picture/lossless/CanvasBlocks.h"

#include <QBuffer>

#include <vector>

namespace TavoUnitGraphics::Lossless {

using JpegLibrary::AttachDestination;
using JpegLibrary::DeviceDestination;
using JpegLibrary::ErrorManager;
using JpegLibrary::installErrorManager;

// The new file's tables and sampling: the picture's, transposed where the picture is turned
// onto its side (its blocks' frequencies are transposed with it).
void copyCriticalParameters(j_decompress_ptr picture, j_compress_ptr to, bool transposed);

// A little JPEG of its own with the picture's tables, written and read back in memory: a band of
// the canvas encoded from its pixels and read back as coefficients, or a part of the picture
// written from its blocks and decoded (as the library decodes the whole file: proportional to
// the part, where decoding the file for it would take as long as decoding the whole).
struct tBandJpeg {
    jpeg_compress_struct encoder{};
    bool encoderMade = false;
    jpeg_decompress_struct decoder{};
    bool decoderMade = false;
    QBuffer bytes;
    DeviceDestination destination{};
    std::vector<std::vector<JBLOCKROW>> rows; // each component's, once read back as blocks

    tBandJpeg() { bytes.open(QIODevice::WriteOnly); }
    tBandJpeg(const tBandJpeg&) = delete;
    tBandJpeg& operator=(const tBandJpeg&) = delete;
    ~tBandJpeg() {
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

} // namespace TavoUnitGraphics::Lossless
