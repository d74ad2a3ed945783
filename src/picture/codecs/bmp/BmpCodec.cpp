// BMP, read and written by the program's own code: the format is simple, and a strict reader
// tells damaged files apart where general-purpose readers guess.
#include "picture/codecs/bmp/BmpCodec.h"

#include "picture/PictureErrors.h"
#include "picture/SaveType.h"
#include "picture/codecs/CanvasLimits.h"

#include <QColor>
#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace TavoUnitGraphics::Codecs {

namespace {

std::uint32_t u32(const uchar* p) {
    return qFromLittleEndian<quint32>(p);
}
std::int32_t i32(const uchar* p) {
    return qFromLittleEndian<qint32>(p);
}
std::uint16_t u16(const uchar* p) {
    return qFromLittleEndian<quint16>(p);
}

[[noreturn]] void refuse(const char* why) {
    throw NotAPicture(QStringLiteral("BMP: %1").arg(QLatin1String(why)));
}

// One colour channel of a bit-field pixel: where it sits and how wide it is.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    int bits = 0;

    static Channel of(std::uint32_t mask) {
        Channel c;
        c.mask = mask;
        if (mask == 0)
            return c;
        c.shift = std::countr_zero(mask);
        c.bits = std::popcount(mask);
        // All 32 bits is one run too; shifting a 32-bit value by 32 is no number at all.
        const std::uint32_t run = c.bits >= 32 ? ~std::uint32_t(0) : (std::uint32_t(1) << c.bits) - 1;
        if ((mask >> c.shift) != run)
            refuse("colour masks with gaps");
        return c;
    }

    uchar value(std::uint32_t pixel, uchar absent) const {
        if (bits == 0)
            return absent;
        const std::uint32_t v = (pixel & mask) >> shift;
        if (bits >= 8)
            return uchar(v >> (bits - 8));
        return uchar(v * 255 / ((std::uint32_t(1) << bits) - 1));
    }
};

// The program's own BMP reader: strict, so that truncated or damaged files are refused rather
// than shown half grey. It reads the Windows and OS/2 headers (12 to 124 bytes), 1 to 32 bits a
// pixel, RLE4, RLE8 and bit fields.
class BmpSource final : public PictureSource {
public:
    explicit BmpSource(QByteArray data) : data_(std::move(data)) {
        const auto* d = reinterpret_cast<const uchar*>(data_.constData());
        const qint64 size = data_.size();
        if (size < 26 || d[0] != 'B' || d[1] != 'M')
            refuse("no bitmap header");
        offset_ = u32(d + 10);
        const std::uint32_t headerSize = u32(d + 14);
        static constexpr std::uint32_t known[] = {12, 16, 40, 64, 108, 124};
        if (std::find(std::begin(known), std::end(known), headerSize) == std::end(known))
            refuse("unknown header size");
        if (14 + qint64(headerSize) > size)
            refuse("truncated header");
        const bool core = headerSize == 12;
        const bool os2v2 = headerSize == 16 || headerSize == 64;
        qint64 width, height;
        if (core) {
            width = u16(d + 18);
            height = u16(d + 20);
            bpp_ = u16(d + 24);
        } else {
            width = i32(d + 18);
            height = i32(d + 22);
            bpp_ = u16(d + 28);
            compression_ = headerSize >= 20 ? u32(d + 30) : 0;
        }
        const std::uint32_t colorsUsed = headerSize >= 36 ? u32(d + 46) : 0;
        if (width <= 0 || height == 0 || height == INT32_MIN)
            refuse("no picture size");
        topDown_ = height < 0;
        height = height < 0 ? -height : height;
        if (PixelBufferTooLarge(width, height))
            refuse("too large");
        size_ = QSize(int(width), int(height));

        const bool palette = bpp_ == 1 || bpp_ == 2 || bpp_ == 4 || bpp_ == 8;
        if (!palette && bpp_ != 16 && bpp_ != 24 && bpp_ != 32)
            refuse("unsupported bits per pixel");
        switch (compression_) {
        case 0:
            break;
        case 1:
            if (bpp_ != 8)
                refuse("RLE8 needs 8 bits a pixel");
            break;
        case 2:
            if (bpp_ != 4)
                refuse("RLE4 needs 4 bits a pixel");
            break;
        case 3:
        case 6:
            if (os2v2 || (bpp_ != 16 && bpp_ != 32))
                refuse("unsupported compression");
            break;
        default:
            refuse("unsupported compression");
        }

        if (palette) {
            const qint64 entry = core ? 3 : 4;
            const qint64 maxColors = qint64(1) << bpp_;
            const qint64 count = colorsUsed ? qint64(colorsUsed) : maxColors;
            const qint64 start = 14 + qint64(headerSize);
            if (colorsUsed > 65536 || start + count * entry > size)
                refuse("palette outside the file");
            for (qint64 i = 0; i < std::min(count, maxColors); ++i) {
                const uchar* p = d + start + i * entry;
                palette_.push_back(qRgb(p[2], p[1], p[0]));
            }
        } else if (bpp_ != 24) {
            std::uint32_t r = bpp_ == 16 ? 0x7C00 : 0xFF0000, g = bpp_ == 16 ? 0x03E0 : 0xFF00,
                          b = bpp_ == 16 ? 0x001F : 0xFF, a = 0;
            if (compression_ == 3 || compression_ == 6) {
                const bool withAlpha = compression_ == 6 || headerSize >= 56;
                if (54 + (withAlpha ? 16 : 12) > size)
                    refuse("colour masks outside the file");
                r = u32(d + 54);
                g = u32(d + 58);
                b = u32(d + 62);
                a = withAlpha ? u32(d + 66) : 0;
                if (bpp_ == 16 && ((r | g | b | a) >> 16) != 0)
                    refuse("colour masks wider than the pixel");
                if ((r | g | b) == 0 || (r & g) || (r & b) || (g & b) || ((r | g | b) & a))
                    refuse("unusable colour masks");
            }
            red_ = Channel::of(r);
            green_ = Channel::of(g);
            blue_ = Channel::of(b);
            alpha_ = Channel::of(a);
        }

        if (offset_ >= std::uint64_t(size) || offset_ < 14 + headerSize)
            refuse("no pixel data");
        if (compression_ == 0 || compression_ == 3 || compression_ == 6) {
            rowBytes_ = ((qint64(width) * bpp_ + 31) / 32) * 4;
            if (qint64(offset_) + rowBytes_ * height > size)
                refuse("truncated pixel data");
        }
    }

    void decodeInto(uchar* rgb, qsizetype stride) override {
        const auto* d = reinterpret_cast<const uchar*>(data_.constData());
        const int width = size_.width(), height = size_.height();
        const auto rowOut = [&](int fileRow) {
            return rgb + qsizetype(topDown_ ? fileRow : height - 1 - fileRow) * stride;
        };

        if (compression_ == 1 || compression_ == 2) {
            decodeRle(rowOut);
            return;
        }
        for (int r = 0; r < height; ++r) {
            const uchar* in = d + offset_ + qint64(r) * rowBytes_;
            uchar* out = rowOut(r);
            if (!palette_.empty() || bpp_ <= 8) {
                putIndices(in, bpp_, out);
            } else if (bpp_ == 24) {
                for (int x = 0; x < width; ++x, in += 3, out += 3) {
                    out[0] = in[2];
                    out[1] = in[1];
                    out[2] = in[0];
                }
            } else {
                for (int x = 0; x < width; ++x, out += 3) {
                    const std::uint32_t pixel = bpp_ == 16 ? u16(in + 2 * x) : u32(in + 4 * x);
                    const unsigned a = alpha_.value(pixel, 255);
                    const unsigned white = 255 * (255 - a);
                    out[0] = uchar((red_.value(pixel, 0) * a + white + 127) / 255);
                    out[1] = uchar((green_.value(pixel, 0) * a + white + 127) / 255);
                    out[2] = uchar((blue_.value(pixel, 0) * a + white + 127) / 255);
                }
            }
        }
    }

private:
    // Palette pixels of one row, packed bits (1, 2, 4, 8) most significant first. An index the
    // palette does not have shows black.
    void putIndices(const uchar* in, int bits, uchar* out) const {
        const int width = size_.width();
        const int perByte = 8 / bits;
        const unsigned mask = (1u << bits) - 1;
        for (int x = 0; x < width; ++x, out += 3) {
            const unsigned index = (in[x / perByte] >> ((perByte - 1 - x % perByte) * bits)) & mask;
            const QRgb c = index < palette_.size() ? palette_[index] : qRgb(0, 0, 0);
            out[0] = uchar(qRed(c));
            out[1] = uchar(qGreen(c));
            out[2] = uchar(qBlue(c));
        }
    }

    // RLE4 / RLE8 straight into the picture's rows, file rows first, the way the common readers
    // take it: the pixels are one stream through the rows, a run never passes its row's end, a
    // literal run may; line ends and jumps leave index 0. The data has to cover every pixel
    // before it or the end-of-bitmap mark comes, or the file is truncated.
    template <typename RowOut> void decodeRle(const RowOut& rowOut) const {
        const auto* d = reinterpret_cast<const uchar*>(data_.constData());
        const qint64 size = data_.size();
        const qint64 width = size_.width();
        const qint64 total = width * size_.height();
        const bool four = compression_ == 2;
        const QRgb skipped = palette_.empty() ? qRgb(0, 0, 0) : palette_[0];
        qint64 done = 0; // pixels of the stream so far
        const auto put = [&](QRgb c) {
            if (done < total) {
                uchar* p = rowOut(int(done / width)) + (done % width) * 3;
                p[0] = uchar(qRed(c));
                p[1] = uchar(qGreen(c));
                p[2] = uchar(qBlue(c));
            }
            ++done;
        };
        const auto putIndex = [&](unsigned index) {
            put(index < palette_.size() ? palette_[index] : qRgb(0, 0, 0));
        };
        // Pixels passed over get index 0, a row's part at a time.
        const auto skipTo = [&](qint64 end) {
            for (end = std::min(end, total); done < end;) {
                const qint64 row = done / width, x = done % width;
                const qint64 n = std::min(end - done, width - x);
                uchar* p = rowOut(int(row)) + x * 3;
                for (qint64 i = 0; i < n; ++i, p += 3) {
                    p[0] = uchar(qRed(skipped));
                    p[1] = uchar(qGreen(skipped));
                    p[2] = uchar(qBlue(skipped));
                }
                done += n;
            }
        };
        qint64 pos = offset_;
        qint64 x = 0; // where the row's runs stand; a literal run may take it past the row's end
        while (done < total && pos + 2 <= size) {
            const unsigned count = d[pos], value = d[pos + 1];
            pos += 2;
            if (count > 0) {
                const qint64 n = x + count > width ? (x < width ? width - x : 0) : count;
                for (qint64 i = 0; i < n; ++i)
                    putIndex(four ? ((i & 1) ? value & 0x0F : value >> 4) : value);
                x += n;
            } else if (value == 0) { // end of line
                skipTo((done + width - 1) / width * width);
                x = 0;
            } else if (value == 1) { // end of bitmap
                break;
            } else if (value == 2) { // jump right and up
                if (pos + 2 > size)
                    break;
                const qint64 to = done + d[pos] + qint64(d[pos + 1]) * width;
                pos += 2;
                skipTo(to);
                done = std::max(done, to); // past the end: the picture is whole
                x = done % width;
            } else { // a literal run of `value` pixels, then on to the run data's next even byte
                // RLE4 packs two pixels a byte: an odd run's last byte holds one pixel.
                const qint64 bytes = four ? (qint64(value) + 1) / 2 : value;
                const qint64 got = std::min(bytes, size - pos);
                for (qint64 i = 0; i < got; ++i) {
                    if (four) {
                        putIndex(d[pos + i] >> 4);
                        if (2 * i + 1 < qint64(value))
                            putIndex(d[pos + i] & 0x0F);
                    } else {
                        putIndex(d[pos + i]);
                    }
                }
                pos += got;
                if (got < bytes)
                    break;
                x += value;
                if ((pos - offset_) % 2)
                    ++pos;
            }
        }
        if (done < total)
            refuse("RLE data ends before the last pixel");
    }

    QByteArray data_;
    std::uint32_t offset_ = 0;
    int bpp_ = 0;
    std::uint32_t compression_ = 0;
    bool topDown_ = false;
    qint64 rowBytes_ = 0;
    std::vector<QRgb> palette_;
    Channel red_, green_, blue_, alpha_;
};

} // namespace

std::unique_ptr<PictureSource> OpenBmp(QByteArray data) {
    return std::make_unique<BmpSource>(std::move(data));
}

void WriteBmp(tRowFeed& feed, QIODevice& out) {
    const quint32 width = quint32(feed.size().width());
    const quint32 height = quint32(feed.size().height());
    const quint32 rowBytes = (width * 3 + 3) & ~3u;
    const quint64 imageBytes = quint64(rowBytes) * height;
    CheckCanvas(width, height, stBmp); // the one place the limits are written

    uchar header[54] = {};
    header[0] = 'B';
    header[1] = 'M';
    qToLittleEndian<quint32>(quint32(54 + imageBytes), header + 2);
    qToLittleEndian<quint32>(54, header + 10);
    qToLittleEndian<quint32>(40, header + 14);
    qToLittleEndian<qint32>(qint32(width), header + 18);
    qToLittleEndian<qint32>(qint32(height), header + 22); // bottom-up rows
    qToLittleEndian<quint16>(1, header + 26);
    qToLittleEndian<quint16>(24, header + 28);
    qToLittleEndian<quint32>(0, header + 30); // BI_RGB
    qToLittleEndian<quint32>(quint32(imageBytes), header + 34);
    qToLittleEndian<qint32>(3780, header + 38); // 96 dpi
    qToLittleEndian<qint32>(3780, header + 42);
    if (out.write(reinterpret_cast<const char*>(header), sizeof header) != qint64(sizeof header))
        throw PictureWriteError(WriteFailure(out, errno));

    // Rows go out in batches of about a megabyte, blue-green-red and padded to four bytes. The
    // file keeps them bottom up; where the device can seek (a file), the rows are still taken
    // top down, as a decoder makes them, each batch written at its place in the file, so the
    // picture need not be whole anywhere. Otherwise they are taken from the bottom.
    const int rowsPerBatch = BmpRowsInFlight(int(width));
    std::vector<uchar> batch(std::size_t(rowBytes) * rowsPerBatch, 0);
    const auto take = [&](int y, int slot) {
        uchar* o = batch.data() + std::size_t(slot) * rowBytes;
        if (!feed.copyRow(y, o))
            throw PictureWriteError(QStringLiteral("the picture could not be read"));
        for (quint32 x = 0; x < width; ++x, o += 3)
            std::swap(o[0], o[2]);
    };
    const auto put = [&](int rows) {
        const qint64 bytes = qint64(rows) * rowBytes;
        if (out.write(reinterpret_cast<const char*>(batch.data()), bytes) != bytes)
            throw PictureWriteError(WriteFailure(out, errno));
    };
    if (out.isSequential()) {
        for (int y = int(height) - 1; y >= 0;) {
            int rows = 0;
            for (; rows < rowsPerBatch && y >= 0; ++rows, --y)
                take(y, rows);
            put(rows);
        }
        return;
    }
    const qint64 pixelsAt = out.pos();
    for (int top = 0; top < int(height);) {
        const int rows = std::min(rowsPerBatch, int(height) - top);
        for (int i = 0; i < rows; ++i)
            take(top + i, rows - 1 - i); // the batch's lowest row first, as the file has them
        feed.release(top + rows);
        if (!out.seek(pixelsAt + qint64(height - quint32(top + rows)) * rowBytes))
            throw PictureWriteError(WriteFailure(out, errno));
        put(rows);
        top += rows;
    }
    if (!out.seek(pixelsAt + qint64(imageBytes))) // the device's end, for whoever writes on
        throw PictureWriteError(WriteFailure(out, errno));
}

int BmpRowsInFlight(int width) {
    const quint32 rowBytes = (quint32(width) * 3 + 3) & ~3u;
    return qMax(1, int((1 << 20) / qMax(1u, rowBytes)));
}

} // namespace TavoUnitGraphics::Codecs

namespace TavoUnitGraphics {

namespace {

using namespace Codecs;

bool IsBmp(QByteArrayView head) {
    return head.startsWith("BM") && head.size() >= 18;
}

// The file's size is a 32-bit field.
std::optional<QString> FileSizeRefusal(qint64 width, qint64 height) {
    const qint64 rowBytes = (width * 3 + 3) & ~qint64(3);
    if (height > (qint64(0xFFFFFFFF) - 54) / rowBytes)
        return QStringLiteral("BMP's 4 GiB file");
    return std::nullopt;
}

void WriteBmpRow(tRowFeed& rows, const tImageParams&, QIODevice& out, const tPictureMetadata&) {
    WriteBmp(rows, out);
}

} // namespace

// clang-format off
constinit const tCodec kBmpCodec{
    tPictureFormat::Bmp, stBmp, "BMP", "bmp", {"bmp", ""}, "Bitmaps", "Bitmap Image File",
    IsBmp, OpenBmp, WriteBmpRow, BmpRowsInFlight, 0x7FFFFFFF, FileSizeRefusal, false};
// clang-format on

} // namespace TavoUnitGraphics
