/*
 * Writes an RGB bitmap as a PNG, compressing slices of rows on several threads into what reads as
 * one zlib stream. Workers claim slices in order, filter and deflate them and flag them done; the
 * calling thread waits for each in turn and writes it as a chunk. One mutex guards the flags, the
 * written count and the abandon switch, with one condition for finished slices and one for room to
 * go on. The end chunk is written only when the workers are joined and no slice failed.
 */
#include "picture/PngWriter.h"

#include "picture/PictureErrors.h"

#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include <zlib.h>

namespace TavoUnitGraphics {

namespace {

constexpr int kWindow = 32 * 1024;

// ---- Filtering -----------------------------------------------------------------------------

inline uchar paeth(int a, int b, int c) {
    // Picks the neighbour nearest to a + b - c, ties going to a, then b: with a 10, b 20 and c 15
    // the estimate is 15, so c wins. A decoder repeats the choice, so the tie order must stay.
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return uchar(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// One row, filter byte first. With none above (the first row) "up" sees zeros, as the format says.
void filterRow(const uchar* row, const uchar* above, int bytes, bool adaptive, uchar* out,
               std::vector<uchar>& scratch) {
    constexpr int bpp = 3;
    if (!adaptive) {
        out[0] = 0;
        std::memcpy(out + 1, row, std::size_t(bytes));
        return;
    }
    scratch.resize(std::size_t(bytes) * 5);
    uchar* f[5] = {scratch.data(), scratch.data() + bytes, scratch.data() + 2 * bytes,
                   scratch.data() + 3 * bytes, scratch.data() + 4 * bytes};
    for (int i = 0; i < bytes; ++i) {
        const int a = i >= bpp ? row[i - bpp] : 0;
        const int b = above ? above[i] : 0;
        const int c = above && i >= bpp ? above[i - bpp] : 0;
        const int x = row[i];
        f[0][i] = uchar(x);
        f[1][i] = uchar(x - a);
        f[2][i] = uchar(x - b);
        f[3][i] = uchar(x - ((a + b) >> 1));
        f[4][i] = uchar(x - paeth(a, b, c));
    }
    // The smallest sum of the bytes taken as signed values wins, as libpng chooses.
    int best = 0;
    // A difference of -2 is stored as 254 but counts as 2 here, so small steps either way score
    // low. On a tie the lower filter number stays.
    std::uint64_t bestSum = ~std::uint64_t(0);
    for (int k = 0; k < 5; ++k) {
        std::uint64_t sum = 0;
        for (int i = 0; i < bytes; ++i)
            sum += std::uint64_t(std::abs(int(static_cast<signed char>(f[k][i]))));
        if (sum < bestSum) {
            bestSum = sum;
            best = k;
        }
    }
    out[0] = uchar(best);
    std::memcpy(out + 1, f[best], std::size_t(bytes));
}

// ---- Slices --------------------------------------------------------------------------------

struct Slice {
    // The rows are set before the workers start; the rest belongs to the one worker that claimed
    // the slice until it sets done under the lock, and then to the writing thread.
    int firstRow = 0, rows = 0;
    QByteArray deflated;
    uLong adler = 1;
    uLong length = 0; // filtered bytes
    bool done = false;
    bool failed = false;
};

void deflateSlice(const QImage& rgb, int level, bool last, const tRowGate& gate, Slice& slice) {
    if (gate && !gate(slice.firstRow + slice.rows - 1)) {
        slice.failed = true;
        return;
    }
    const int bytes = rgb.width() * 3;
    const std::size_t rowSize = std::size_t(bytes) + 1;
    // The rows of this slice, filtered, with the 32 KiB before them (from the slice above) as the
    // dictionary: filtered the same way, so the stream is what one thread would have made.
    const int dictionaryRows = slice.firstRow == 0 ? 0 : std::min(slice.firstRow, int(kWindow / rowSize) + 1);
    // At a width of 1000 a filtered row has 3001 bytes, so 11 rows (33,011 bytes) are filtered
    // again to cover the window, or fewer where the slice starts nearer the top.
    const int from = slice.firstRow - dictionaryRows;
    std::vector<uchar> filtered(rowSize * std::size_t(slice.rows + dictionaryRows));
    std::vector<uchar> scratch;
    const bool adaptive = level > 0;
    for (int r = 0; r < slice.rows + dictionaryRows; ++r) {
        // The row above comes from the picture, not the slice, so a slice's first row is filtered
        // against its true neighbour.
        const int y = from + r;
        filterRow(rgb.constScanLine(y), y > 0 ? rgb.constScanLine(y - 1) : nullptr, bytes, adaptive,
                  filtered.data() + rowSize * std::size_t(r), scratch);
    }
    const uchar* own = filtered.data() + rowSize * std::size_t(dictionaryRows);
    const std::size_t ownBytes = rowSize * std::size_t(slice.rows);

    // Raw deflate (-15): a zlib header and checksum in each slice would break the joined stream,
    // so the writing thread adds the single pair.
    z_stream z{};
    if (deflateInit2(&z, level, Z_DEFLATED, -15, 8, adaptive ? Z_FILTERED : Z_DEFAULT_STRATEGY) != Z_OK) {
        slice.failed = true;
        return;
    }
    if (dictionaryRows > 0) {
        const std::size_t dictionaryBytes =
            std::min<std::size_t>(kWindow, rowSize * std::size_t(dictionaryRows));
        deflateSetDictionary(&z, own - dictionaryBytes, uInt(dictionaryBytes));
    }
    // One deflate call must take everything, so the buffer has room for the worst case and for the
    // empty block that a flush appends.
    slice.deflated.resize(qsizetype(deflateBound(&z, uLong(ownBytes)) + 64));
    z.next_in = const_cast<Bytef*>(own);
    z.avail_in = uInt(ownBytes);
    z.next_out = reinterpret_cast<Bytef*>(slice.deflated.data());
    z.avail_out = uInt(slice.deflated.size());
    // Not the last slice: end on a byte boundary without closing the stream.
    const int status = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
    slice.failed = last ? status != Z_STREAM_END : status != Z_OK;
    slice.deflated.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    // Over the slice's own bytes only: the dictionary's were counted by the slice above.
    slice.adler = adler32(1, own, uInt(ownBytes));
    slice.length = uLong(ownBytes);
}

// ---- The file ------------------------------------------------------------------------------

class ChunkWriter {
public:
    explicit ChunkWriter(QIODevice& out) : out_(out) {}

    void write(const char* type, const QByteArray& data) {
        uchar head[8];
        qToBigEndian<quint32>(quint32(data.size()), head);
        std::memcpy(head + 4, type, 4);
        uLong crc = crc32(0, head + 4, 4);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size()));
        uchar tail[4];
        qToBigEndian<quint32>(quint32(crc), tail);
        put(reinterpret_cast<const char*>(head), 8);
        put(data.constData(), data.size());
        put(reinterpret_cast<const char*>(tail), 4);
    }

    void put(const char* data, qint64 size) {
        if (out_.write(data, size) != size)
            throw PictureWriteError(WriteFailure(out_, errno));
    }

private:
    QIODevice& out_;
};

} // namespace

void WriteRgbPng(const QImage& rgb, int level, QIODevice& out, const tRowGate& gate,
                 const tPictureMetadata& keep) {
    Q_ASSERT(rgb.format() == QImage::Format_RGB888);
    const int width = rgb.width(), height = rgb.height();
    ChunkWriter chunks(out);
    chunks.put("\x89PNG\r\n\x1a\n", 8);
    QByteArray ihdr(13, '\0');
    qToBigEndian<quint32>(quint32(width), ihdr.data());
    qToBigEndian<quint32>(quint32(height), ihdr.data() + 4);
    ihdr[8] = 8; // bits a channel
    ihdr[9] = 2; // RGB
    chunks.write("IHDR", ihdr);
    if (!keep.exif.isEmpty())
        chunks.write("eXIf", keep.exif);
    // The length is given because the literal holds NULs: 17 characters of keyword, then five zero
    // bytes.
    if (!keep.xmp.isEmpty()) // keyword, no compression, no language, no translated keyword
        chunks.write("iTXt", QByteArray("XML:com.adobe.xmp\0\0\0\0\0", 22) + keep.xmp);

    // Slices of about half a megabyte of pixels, taken in order by one worker a core.
    const int rowsPerSlice = std::max(1, int((512 << 10) / (std::size_t(width) * 3 + 1)));
    // At a width of 1000 a slice has 174 rows, the last one what is left. The vector is never
    // resized once the threads run, so their references into it stay valid.
    std::vector<Slice> slices;
    for (int y = 0; y < height; y += rowsPerSlice)
        slices.push_back(Slice{y, std::min(rowsPerSlice, height - y), {}, 1, 0, false, false});

    std::mutex mutex;
    std::condition_variable ready, written;
    std::atomic<std::size_t> next{0};
    std::size_t writtenCount = 0;
    bool abandoned = false;
    const std::size_t maxAhead = 2; // finished slices waiting to be written, at most
    const auto work = [&] {
        for (std::size_t i; (i = next++) < slices.size();) {
            {
                std::unique_lock lock(mutex);
                // Slices are claimed in order, so the one the writing thread needs next always
                // passes this test.
                written.wait(lock, [&] { return abandoned || i < writtenCount + maxAhead; });
                if (abandoned)
                    return;
            }
            // Nothing may leave a worker: a slice that could not be made (memory) fails the
            // file, and the writer side ends it as a write error.
            try {
                deflateSlice(rgb, level, i + 1 == slices.size(), gate, slices[i]);
            } catch (...) {
                slices[i].deflated = QByteArray();
                slices[i].failed = true;
            }
            const std::lock_guard lock(mutex);
            slices[i].done = true;
            ready.notify_all();
        }
    };
    const unsigned cores = std::max(1u, std::min(std::thread::hardware_concurrency(), 8u));
    std::vector<std::thread> workers;
    for (unsigned i = 1; i < cores && i < slices.size(); ++i)
        workers.emplace_back(work);
    // The calling thread compresses nothing, so this one ensures a worker even on a single core;
    // with it there are at most eight.
    std::thread writerSide(work);

    // Here the slices go out as they finish, in order, each as one IDAT chunk; the zlib header
    // opens the first and the checksum of everything closes the last.
    bool failed = false;
    uLong adler = 1;
    try {
        for (std::size_t i = 0; i < slices.size(); ++i) {
            {
                std::unique_lock lock(mutex);
                ready.wait(lock, [&] { return slices[i].done; });
            }
            Slice& slice = slices[i];
            failed = failed || slice.failed;
            if (failed) {
                const std::lock_guard lock(mutex);
                // A failed slice and those after it still count as written, or workers waiting for
                // room would never wake and the joins below would hang.
                ++writtenCount;
                written.notify_all();
                continue;
            }
            QByteArray data;
            if (i == 0) {
                const int levelFlags = level < 2 ? 0 : level < 6 ? 1 : level == 6 ? 2 : 3;
                // Level 6 gives 0x7880, which leaves 3 when divided by 31; setting 28 in the free
                // low bits makes 0x789C, a multiple of 31 as a zlib header must be.
                const int header = 0x7800 | (levelFlags << 6);
                data.append(char(header >> 8)).append(char((header | (31 - header % 31)) & 0xFF));
            }
            data += slice.deflated;
            adler = adler32_combine(adler, slice.adler, z_off_t(slice.length));
            if (i + 1 == slices.size()) {
                uchar tail[4];
                qToBigEndian<quint32>(quint32(adler), tail);
                data.append(reinterpret_cast<const char*>(tail), 4);
            }
            slice.deflated = QByteArray();
            chunks.write("IDAT", data);
            const std::lock_guard lock(mutex);
            ++writtenCount;
            written.notify_all();
        }
    } catch (...) {
        {
            const std::lock_guard lock(mutex);
            abandoned = true;
            written.notify_all();
        }
        // The threads use this function's locals by reference, and destroying a joinable thread
        // ends the program, so they are joined before the exception goes on.
        writerSide.join();
        for (std::thread& t : workers)
            t.join();
        throw;
    }
    writerSide.join();
    for (std::thread& t : workers)
        t.join();
    if (failed)
        throw PictureWriteError(QStringLiteral("PNG: compression failed"));
    chunks.write("IEND", {});
}

} // namespace TavoUnitGraphics
