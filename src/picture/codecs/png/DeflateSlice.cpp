#include "picture/codecs/png/DeflateSlice.h"

#include <memory>
#include <new>
#include <stdexcept>

#include <libdeflate.h>
#include <zlib.h>

namespace TavoUnitGraphics {

namespace {

struct CompressorFree {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};
using tCompressor = std::unique_ptr<libdeflate_compressor, CompressorFree>;

// zlib's inflate, opened for raw DEFLATE, closed on every path.
class RawInflater {
public:
    RawInflater() {
        if (inflateInit2(&z_, -15) != Z_OK)
            throw std::bad_alloc();
    }
    ~RawInflater() { inflateEnd(&z_); }
    RawInflater(const RawInflater&) = delete;
    RawInflater& operator=(const RawInflater&) = delete;
    z_stream& stream() { return z_; }

private:
    z_stream z_{};
};

[[noreturn]] void brokenStream() {
    throw std::runtime_error("DEFLATE: the compressed piece does not read back");
}

// libdeflate always ends with a final block, and gives no word on where its blocks begin. So the
// piece is read through once, a block at a time (zlib stops after each block and says how many
// bits of its last byte are left over); the final flag of the last block is cleared where it
// stands, and `unusedBits` tells where the stream ends inside its last byte.
void clearFinalBlockFlag(QByteArray& deflated, std::size_t expected, int& unusedBits) {
    RawInflater inflater;
    z_stream& z = inflater.stream();
    auto* bytes = reinterpret_cast<Bytef*>(deflated.data());
    z.next_in = bytes;
    z.avail_in = uInt(deflated.size());
    unsigned char sink[64 * 1024];
    // Where the header of the block being read stands: byte and bit.
    std::size_t headerByte = 0;
    int headerBit = 0;
    std::size_t produced = 0;
    for (;;) {
        z.next_out = sink;
        z.avail_out = sizeof sink;
        const int status = inflate(&z, Z_BLOCK);
        produced += sizeof sink - z.avail_out;
        if (status == Z_STREAM_END) {
            if (produced != expected || z.avail_in != 0 || unusedBits < 0)
                brokenStream();
            break;
        }
        if (status != Z_OK && status != Z_BUF_ERROR)
            brokenStream();
        if (status == Z_BUF_ERROR && z.avail_out != 0)
            brokenStream(); // input ran out before the final block ended
        if ((z.data_type & 128) && (z.data_type & 64)) {
            // Just past the final block's end code: what is left of its byte is only padding
            // (the call after this one drops it and says the stream has ended).
            unusedBits = z.data_type & 7;
        } else if (z.data_type & 128) {
            // Between blocks: the next header starts in the last byte read, or the next one.
            const int left = z.data_type & 7;
            const std::size_t read = std::size_t(z.next_in - bytes);
            headerByte = left ? read - 1 : read;
            headerBit = left ? 8 - left : 0;
        }
    }
    bytes[headerByte] = Bytef(bytes[headerByte] & ~(1u << headerBit));
}

// One compressor a thread, kept for its next slices: at the high levels one is megabytes.
libdeflate_compressor* compressorFor(int level) {
    thread_local tCompressor compressor;
    thread_local int compressorLevel = -1;
    if (!compressor || compressorLevel != level) {
        compressor.reset(libdeflate_alloc_compressor(level));
        compressorLevel = level;
        if (!compressor)
            throw std::bad_alloc();
    }
    return compressor.get();
}

} // namespace

QByteArray DeflateSlice(const unsigned char* data, std::size_t size, int level, bool last) {
    libdeflate_compressor* const compressor = compressorFor(level);
    QByteArray deflated;
    deflated.resize(qsizetype(libdeflate_deflate_compress_bound(compressor, size)) + 5);
    const std::size_t made =
        libdeflate_deflate_compress(compressor, data, size, deflated.data(), std::size_t(deflated.size()));
    if (made == 0)
        brokenStream(); // cannot happen with a buffer of the bound's size
    deflated.resize(qsizetype(made));
    if (last)
        return deflated;
    int unusedBits = -1;
    clearFinalBlockFlag(deflated, size, unusedBits);
    // An empty stored block, not final: three zero header bits (in what is left of the last byte,
    // or in a new one), zeros to the byte boundary, then LEN 0 and NLEN 0xFFFF.
    if (unusedBits < 3)
        deflated.append('\0');
    deflated.append("\0\0\xff\xff", 4);
    return deflated;
}

} // namespace TavoUnitGraphics
