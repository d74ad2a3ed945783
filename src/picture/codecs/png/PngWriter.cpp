#include "picture/codecs/png/PngWriter.h"

#include "common/WorkerThread.h"
#include "picture/PictureErrors.h"
#include "picture/codecs/png/DeflateSlice.h"
#include "picture/metadata/PhotoMetadata.h"

#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <libdeflate.h>
#include <zlib.h>

namespace TavoUnitGraphics {

namespace {

// ---- Filtering -----------------------------------------------------------------------------

// Branch-free, so the row loops below vectorize: p - a = b - c, p - b = a - c, p - c = a + b - 2c.
inline int paeth(int a, int b, int c) {
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

inline int magnitude(int filtered) { // the byte taken as a signed value, as libpng weighs it
    return std::abs(int(static_cast<signed char>(filtered)));
}

template <int Filter> inline uchar filtered(int x, int a, int b, int c) {
    if constexpr (Filter == 0)
        return uchar(x);
    else if constexpr (Filter == 1)
        return uchar(x - a);
    else if constexpr (Filter == 2)
        return uchar(x - b);
    else if constexpr (Filter == 3)
        return uchar(x - ((a + b) >> 1));
    else
        return uchar(x - paeth(a, b, c));
}

constexpr int kBpp = 3;

// The rows' bytes with their left (a), upper (b) and upper-left (c) neighbours. The first pixel
// has none to its left; with no row above (the first row) "up" sees zeros, as the format says.
// The loops past the first pixel read plain arrays, so the compiler vectorizes them.
template <int Filter>
[[gnu::always_inline]] inline void applyFilter(const uchar* row, const uchar* above, int bytes, uchar* out) {
    for (int i = 0; i < std::min(kBpp, bytes); ++i)
        out[i] = filtered<Filter>(row[i], 0, above[i], 0);
    for (int i = kBpp; i < bytes; ++i)
        out[i] = filtered<Filter>(row[i], row[i - kBpp], above[i], above[i - kBpp]);
}

struct FilterSums {
    std::uint64_t sum[5] = {};
    void add(int x, int a, int b, int c) {
        sum[0] += std::uint64_t(magnitude(x));
        sum[1] += std::uint64_t(magnitude(filtered<1>(x, a, b, c)));
        sum[2] += std::uint64_t(magnitude(filtered<2>(x, a, b, c)));
        sum[3] += std::uint64_t(magnitude(filtered<3>(x, a, b, c)));
        sum[4] += std::uint64_t(magnitude(filtered<4>(x, a, b, c)));
    }
};

// One row, filter byte first. The filter whose output has the smallest sum of magnitudes wins,
// as libpng chooses; the sums are taken in one pass and only the winner is written.
// Built twice: for AVX2 where the processor has it (four times the bytes a step), and plain.
__attribute__((target_clones("avx2", "default"))) void
filterRow(const uchar* row, const uchar* above, int bytes, bool adaptive, uchar* zeros, uchar* out) {
    if (!above)
        above = zeros;
    int best = 0;
    if (adaptive) {
        FilterSums sums;
        for (int i = 0; i < std::min(kBpp, bytes); ++i)
            sums.add(row[i], 0, above[i], 0);
        for (int i = kBpp; i < bytes; ++i)
            sums.add(row[i], row[i - kBpp], above[i], above[i - kBpp]);
        for (int k = 1; k < 5; ++k)
            if (sums.sum[k] < sums.sum[best])
                best = k;
    }
    out[0] = uchar(best);
    switch (best) {
    case 0:
        std::memcpy(out + 1, row, std::size_t(bytes));
        break;
    case 1:
        applyFilter<1>(row, above, bytes, out + 1);
        break;
    case 2:
        applyFilter<2>(row, above, bytes, out + 1);
        break;
    case 3:
        applyFilter<3>(row, above, bytes, out + 1);
        break;
    default:
        applyFilter<4>(row, above, bytes, out + 1);
        break;
    }
}

// The PNG level (zlib's scale, 0-9) as a libdeflate level. libdeflate reaches a given size
// sooner than zlib, so each level takes the fastest libdeflate level whose file is no larger than
// zlib's at that level (the filtered rows of a photograph: zlib 6 made 37.5 MB, libdeflate 4 makes
// 37.1 MB in half the time, libdeflate 6 36.5 MB); 9 takes libdeflate's smallest. A higher level
// never gives a larger file, 0 stores.
int libdeflateLevel(int pngLevel) {
    static constexpr int kLevels[10] = {0, 1, 2, 2, 3, 3, 4, 5, 7, 12};
    return kLevels[std::clamp(pngLevel, 0, 9)];
}

// ---- Slices --------------------------------------------------------------------------------

struct Slice {
    int firstRow = 0, rows = 0;
    QByteArray deflated;
    uLong adler = 1;
    uLong length = 0;    // filtered bytes
    bool copied = false; // its rows are taken from the feed
    bool done = false;
    bool failed = false;
};

// Slices of about half a megabyte of pixels, taken in order by one worker a core. A slice is
// begun only while fewer than maxAhead() slices stand between it and the last one written: one
// being compressed on every core, one more finished and waiting for its turn.
std::size_t maxAhead() {
    return std::size_t(PictureWorkers()) + 1;
}

int rowsPerSlice(int width) {
    return std::max(1, int((512 << 10) / (std::size_t(width) * 3 + 1)));
}

// The slice's rows come from the feed with the row above them (the filters look up), are
// filtered, and deflated; `copied` is called once the feed's rows are no longer needed.
template <typename Copied>
void deflateSlice(tRowFeed& feed, int level, bool last, Slice& slice, const Copied& copied) {
    const int bytes = feed.size().width() * 3;
    const std::size_t rowSize = std::size_t(bytes) + 1;
    const int from = std::max(0, slice.firstRow - 1);
    std::vector<uchar> raw(std::size_t(bytes) * std::size_t(slice.firstRow + slice.rows - from));
    bool complete = true;
    for (int y = from; y < slice.firstRow + slice.rows && complete; ++y)
        complete = feed.copyRow(y, raw.data() + std::size_t(bytes) * std::size_t(y - from));
    copied();
    if (!complete) {
        slice.failed = true;
        return;
    }
    std::vector<uchar> filteredRows(rowSize * std::size_t(slice.rows));
    const bool adaptive = level > 0;
    std::vector<uchar> zeros(std::size_t(bytes), 0); // the row above the first
    for (int r = 0; r < slice.rows; ++r) {
        const int y = slice.firstRow + r;
        const uchar* row = raw.data() + std::size_t(bytes) * std::size_t(y - from);
        filterRow(row, y > 0 ? row - bytes : nullptr, bytes, adaptive, zeros.data(),
                  filteredRows.data() + rowSize * std::size_t(r));
    }
    slice.deflated = DeflateSlice(filteredRows.data(), filteredRows.size(), libdeflateLevel(level), last);
    slice.adler = libdeflate_adler32(1, filteredRows.data(), filteredRows.size());
    slice.length = uLong(filteredRows.size());
}

// ---- The file ------------------------------------------------------------------------------

class ChunkWriter {
public:
    explicit ChunkWriter(QIODevice& out) : out_(out) {}

    void write(const char* type, const QByteArray& data) {
        uchar head[8];
        qToBigEndian<quint32>(quint32(data.size()), head);
        std::memcpy(head + 4, type, 4);
        std::uint32_t crc = libdeflate_crc32(0, head + 4, 4);
        crc = libdeflate_crc32(crc, data.constData(), std::size_t(data.size()));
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

// A small block as a zlib stream, for a compressed text chunk.
QByteArray zlibCompressed(const QByteArray& data) {
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                  reinterpret_cast<const Bytef*>(data.constData()), uLong(data.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
        throw PictureWriteError(QStringLiteral("PNG: the metadata could not be compressed"));
    out.truncate(qsizetype(size));
    return out;
}

} // namespace

int PngRowsInFlight(int width) {
    return rowsPerSlice(width) * int(maxAhead() + 1) + 1;
}

void WriteRgbPng(tRowFeed& feed, int level, QIODevice& out, const tPictureMetadata& keep) {
    const int width = feed.size().width(), height = feed.size().height();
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
    if (!keep.xmp.isEmpty()) // keyword, no compression, no language, no translated keyword
        chunks.write("iTXt", QByteArray("XML:com.adobe.xmp\0\0\0\0\0", 22) + keep.xmp);
    if (!keep.iptc.isEmpty()) // keyword, deflate
        chunks.write("zTXt", QByteArray(PhotoMetadata::kIptcProfileKeyword) + QByteArray("\0\0", 2) +
                                 zlibCompressed(PhotoMetadata::RawProfileFromIptc(keep.iptc)));

    const int sliceRows = rowsPerSlice(width);
    std::vector<Slice> slices;
    for (int y = 0; y < height; y += sliceRows)
        slices.push_back(Slice{y, std::min(sliceRows, height - y), {}, 1, 0, false, false, false});

    std::mutex mutex;
    std::condition_variable ready, written;
    std::atomic<std::size_t> next{0};
    std::size_t writtenCount = 0;
    bool abandoned = false;
    bool alone = false; // no worker could start: this thread compresses ahead of its writing
    const std::size_t ahead = maxAhead();
    std::size_t firstNotCopied = 0; // the rows from its row above down are still needed
    const auto copied = [&](std::size_t i) {
        const std::lock_guard lock(mutex);
        if (slices[i].copied)
            return;
        slices[i].copied = true;
        while (firstNotCopied < slices.size() && slices[firstNotCopied].copied)
            ++firstNotCopied;
        feed.release(firstNotCopied < slices.size() ? slices[firstNotCopied].firstRow - 1 : height);
    };
    const auto work = [&] {
        for (std::size_t i; (i = next++) < slices.size();) {
            {
                std::unique_lock lock(mutex);
                written.wait(lock, [&] { return abandoned || alone || i < writtenCount + ahead; });
                if (abandoned)
                    return;
            }
            // Nothing may leave a worker: a slice that could not be made (memory) fails the
            // file, and the writer side ends it as a write error.
            try {
                deflateSlice(feed, level, i + 1 == slices.size(), slices[i], [&] { copied(i); });
            } catch (...) {
                copied(i);
                slices[i].deflated = QByteArray();
                slices[i].failed = true;
            }
            const std::lock_guard lock(mutex);
            slices[i].done = true;
            ready.notify_all();
        }
    };
    // The workers, this thread's writing side among them, end with this scope on every path: a
    // failure here (or a thread that cannot start) lets the waiting ones go first.
    const auto abandon = [&] {
        {
            const std::lock_guard lock(mutex);
            abandoned = true;
            written.notify_all();
        }
        feed.abandon(); // a worker waiting for a row stops waiting
    };
    tWorkerGroup workers(abandon);
    try {
        const unsigned cores = unsigned(PictureWorkers());
        for (unsigned i = 0; i < cores && i < slices.size(); ++i)
            workers.start(work);
    } catch (const std::system_error&) {
        // Fewer threads than asked for do the same work; with none at all this thread
        // compresses every slice first and writes them after.
        if (workers.size() == 0) {
            alone = true;
            work();
        }
    }

    // Here the slices go out as they finish, in order, each as one IDAT chunk; the zlib header
    // opens the first and the checksum of everything closes the last.
    bool failed = false;
    uLong adler = 1;
    for (std::size_t i = 0; i < slices.size(); ++i) {
        {
            std::unique_lock lock(mutex);
            ready.wait(lock, [&] { return slices[i].done; });
        }
        Slice& slice = slices[i];
        failed = failed || slice.failed;
        if (failed) {
            const std::lock_guard lock(mutex);
            ++writtenCount;
            written.notify_all();
            continue;
        }
        QByteArray data;
        if (i == 0) {
            const int levelFlags = level < 2 ? 0 : level < 6 ? 1 : level == 6 ? 2 : 3;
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
    workers.joinAll();
    if (failed)
        throw PictureWriteError(QStringLiteral("PNG: compression failed"));
    chunks.write("IEND", {});
}

} // namespace TavoUnitGraphics
