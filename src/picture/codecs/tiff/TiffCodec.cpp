// TIFF, read by libtiff from memory: one handle per file with its own error handler and a cap on
// any one allocation, the pixels through its RGBA interface a band of rows at a time (its own
// conversions of palette, grey, 16-bit and YCbCr files), CMYK with a profile through Little CMS.
#include "picture/codecs/tiff/TiffCodec.h"

#include "picture/PictureErrors.h"
#include "picture/PictureMemory.h"
#include "picture/codecs/ColorTransform.h"
#include "picture/metadata/Orientation.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <tiffio.h>

namespace TavoUnitGraphics {

namespace Codecs {

namespace {

// Rows decoded at a time: a strip of most files, and little memory beside the picture.
constexpr int kBandRows = 64;
// A file may not claim more pixels for each of its bytes than any compression makes of real
// pictures: a tiny file of a gigapixel would take minutes to decode into nothing.
constexpr qint64 kMaxPixelsPerByte = 4096;
// No single allocation of the library's beyond this (a strip, a tile, a tag's data).
constexpr tmsize_t kMaxLibraryAllocation = tmsize_t(256) << 20;

// The file in memory, as libtiff's client procedures read it.
struct tMemoryFile {
    const QByteArray* data = nullptr;
    toff_t position = 0;
};

tsize_t readFile(thandle_t handle, tdata_t buffer, tsize_t size) {
    auto* file = static_cast<tMemoryFile*>(handle);
    const auto length = toff_t(file->data->size());
    if (size <= 0 || file->position >= length)
        return 0;
    const toff_t count = std::min<toff_t>(toff_t(size), length - file->position);
    std::memcpy(buffer, file->data->constData() + file->position, std::size_t(count));
    file->position += count;
    return tsize_t(count);
}
tsize_t writeFile(thandle_t, tdata_t, tsize_t) {
    return 0;
}
toff_t seekFile(thandle_t handle, toff_t offset, int whence) {
    auto* file = static_cast<tMemoryFile*>(handle);
    const auto length = toff_t(file->data->size());
    const toff_t base = whence == SEEK_CUR ? file->position : whence == SEEK_END ? length : 0;
    if (offset > toff_t(INT64_MAX) - base)
        return toff_t(-1);
    file->position = base + offset;
    return file->position;
}
int closeFile(thandle_t) {
    return 0;
}
toff_t sizeOfFile(thandle_t handle) {
    return toff_t(static_cast<tMemoryFile*>(handle)->data->size());
}
int mapFile(thandle_t, tdata_t*, toff_t*) {
    return 0;
}
void unmapFile(thandle_t, tdata_t, toff_t) {
}

// The library's first error for this file, kept; its warnings are passed over.
int onError(TIFF*, void* message, const char*, const char* format, va_list arguments) {
    auto* text = static_cast<QString*>(message);
    if (text->isEmpty()) {
        char line[512];
        std::vsnprintf(line, sizeof line, format, arguments);
        *text = QString::fromLocal8Bit(line);
    }
    return 1;
}
int onWarning(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

struct tOptionsDeleter {
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};
struct tTiffDeleter {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

// One pixel of the library's ABGR raster on white: its colours premultiplied by the alpha (as the
// library gives any alpha) or, where there is none, opaque.
inline void OnWhite(std::uint32_t abgr, bool premultiplied, uchar* rgb) {
    const unsigned a = TIFFGetA(abgr);
    const unsigned channels[3] = {TIFFGetR(abgr), TIFFGetG(abgr), TIFFGetB(abgr)};
    for (int c = 0; c < 3; ++c)
        rgb[c] = premultiplied ? uchar(std::min(255u, channels[c] + 255 - a))
                               : uchar((channels[c] * a + 255 * (255 - a) + 127) / 255);
}

class TiffSource final : public PictureSource {
public:
    explicit TiffSource(QByteArray data) : data_(std::move(data)), file_{&data_, 0} {
        options_.reset(TIFFOpenOptionsAlloc());
        if (!options_)
            throw NotAPicture(QStringLiteral("TIFF: out of memory"));
        TIFFOpenOptionsSetMaxSingleMemAlloc(options_.get(), kMaxLibraryAllocation);
        TIFFOpenOptionsSetErrorHandlerExtR(options_.get(), onError, &error_);
        TIFFOpenOptionsSetWarningHandlerExtR(options_.get(), onWarning, nullptr);
        tiff_.reset(TIFFClientOpenExt("picture", "rm", &file_, readFile, writeFile, seekFile, closeFile,
                                      sizeOfFile, mapFile, unmapFile, options_.get()));
        if (!tiff_)
            refuse(QStringLiteral("not a readable TIFF file"));
        std::uint32_t width = 0, height = 0;
        TIFFGetField(tiff_.get(), TIFFTAG_IMAGEWIDTH, &width);
        TIFFGetField(tiff_.get(), TIFFTAG_IMAGELENGTH, &height);
        if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF)
            refuse(QStringLiteral("no picture of a size it can have (%1 x %2)").arg(width).arg(height));
        if (qint64(width) * height > kMaxPixelsPerByte * qMax<qint64>(1, data_.size()))
            refuse(QStringLiteral("%1 x %2 pixels from %3 bytes (a damaged file?)")
                       .arg(width)
                       .arg(height)
                       .arg(data_.size()));
        stored_ = QSize(int(width), int(height));
        std::uint16_t orientation = ORIENTATION_TOPLEFT;
        TIFFGetFieldDefaulted(tiff_.get(), TIFFTAG_ORIENTATION, &orientation);
        orientation_ = std::clamp<int>(orientation, 1, 8);
        size_ = ShownSize(stored_, orientation_);
        readMetadata();
        char why[1024] = {};
        if (!TIFFRGBAImageOK(tiff_.get(), why))
            refuse(QString::fromLocal8Bit(why));
        std::uint16_t photometric = 0, samples = 1, bits = 8;
        TIFFGetFieldDefaulted(tiff_.get(), TIFFTAG_PHOTOMETRIC, &photometric);
        TIFFGetFieldDefaulted(tiff_.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
        TIFFGetFieldDefaulted(tiff_.get(), TIFFTAG_BITSPERSAMPLE, &bits);
        // CMYK with its profile is converted by Little CMS from the file's own samples (8-bit, in
        // strips, interleaved); the library's own sum of inks serves the others.
        std::uint16_t planar = PLANARCONFIG_CONTIG;
        TIFFGetFieldDefaulted(tiff_.get(), TIFFTAG_PLANARCONFIG, &planar);
        if (photometric == PHOTOMETRIC_SEPARATED && samples == 4 && bits == 8 &&
            planar == PLANARCONFIG_CONTIG && !TIFFIsTiled(tiff_.get()))
            cmyk_ = tColorTransform::ToSrgb(metadata_.icc, tColorTransform::tInput::Cmyk);
        if (!cmyk_ && photometric != PHOTOMETRIC_SEPARATED)
            toSrgb_ = tColorTransform::ToSrgb(metadata_.icc, tColorTransform::tInput::Rgb);
    }

    bool decodesInOrder() const override { return orientation_ == 1; }
    // A band of rows as the library gives them (32-bit pixels), and their colours.
    qint64 workingBytes() const override { return qint64(stored_.width()) * kBandRows * 7; }

protected:
    void decodeInto(uchar* rgb, qsizetype stride) override {
        eachBand([&](int first, int count, const uchar* rows, qsizetype rowsStride) {
            PlaceStoredRows(orientation_, stored_, first, count, rows, rowsStride, rgb, stride);
            if (orientation_ == 1)
                reportRows(first + count);
        });
    }

    void decodeRows(const tRowTarget& rowAt) override {
        const std::size_t rowBytes = std::size_t(stored_.width()) * 3;
        eachBand([&](int first, int count, const uchar* rows, qsizetype rowsStride) {
            for (int y = 0; y < count; ++y) {
                uchar* row = rowAt(first + y);
                if (!row)
                    throw NotAPicture(QStringLiteral("TIFF: stopped"));
                std::memcpy(row, rows + y * rowsStride, rowBytes);
            }
        });
    }

private:
    [[noreturn]] void refuse(const QString& why) const {
        throw NotAPicture(QStringLiteral("TIFF: %1").arg(error_.isEmpty() ? why : error_));
    }

    void readMetadata() {
        std::uint32_t length = 0;
        void* bytes = nullptr;
        if (TIFFGetField(tiff_.get(), TIFFTAG_ICCPROFILE, &length, &bytes) && bytes)
            metadata_.icc = QByteArray(static_cast<const char*>(bytes), qsizetype(length));
        if (TIFFGetField(tiff_.get(), TIFFTAG_XMLPACKET, &length, &bytes) && bytes)
            metadata_.xmp = QByteArray(static_cast<const char*>(bytes), qsizetype(length));
        // IPTC datasets, stored as 32-bit words by old writers and as bytes by others.
        if (TIFFGetField(tiff_.get(), TIFFTAG_RICHTIFFIPTC, &length, &bytes) && bytes) {
            const qsizetype size =
                TIFFFieldWithTag(tiff_.get(), TIFFTAG_RICHTIFFIPTC) &&
                        TIFFFieldDataType(TIFFFieldWithTag(tiff_.get(), TIFFTAG_RICHTIFFIPTC)) == TIFF_LONG
                    ? qsizetype(length) * 4
                    : qsizetype(length);
            metadata_.iptc = QByteArray(static_cast<const char*>(bytes), size);
        }
    }

    // The stored rows, a band at a time, as sRGB: band(first, count, rows, stride).
    template <typename Band> void eachBand(Band&& band) {
        const int width = stored_.width(), height = stored_.height();
        std::vector<uchar> rgb(std::size_t(width) * 3 * kBandRows);
        const qsizetype stride = qsizetype(width) * 3;
        if (cmyk_) {
            std::vector<uchar> samples(std::size_t(TIFFScanlineSize(tiff_.get())));
            for (int first = 0; first < height; first += kBandRows) {
                const int count = std::min(kBandRows, height - first);
                for (int y = 0; y < count; ++y) {
                    if (TIFFReadScanline(tiff_.get(), samples.data(), std::uint32_t(first + y), 0) < 0)
                        refuse(QStringLiteral("its data is damaged"));
                    cmyk_->apply(samples.data(), rgb.data() + y * stride, width);
                }
                band(first, count, rgb.data(), stride);
            }
            return;
        }
        char why[1024] = {};
        TIFFRGBAImage image{};
        if (!TIFFRGBAImageBegin(&image, tiff_.get(), 0, why))
            refuse(QString::fromLocal8Bit(why));
        const std::unique_ptr<TIFFRGBAImage, void (*)(TIFFRGBAImage*)> ended(&image, TIFFRGBAImageEnd);
        // The rows as stored (the library would only flip them): the turn is ours.
        image.req_orientation = image.orientation;
        // The library premultiplies unassociated alpha too.
        const bool premultiplied = image.alpha != 0;
        std::vector<std::uint32_t> raster(std::size_t(width) * kBandRows);
        for (int first = 0; first < height; first += kBandRows) {
            const int count = std::min(kBandRows, height - first);
            image.row_offset = first;
            image.col_offset = 0;
            if (!TIFFRGBAImageGet(&image, raster.data(), std::uint32_t(width), std::uint32_t(count)))
                refuse(QStringLiteral("its data is damaged"));
            for (int y = 0; y < count; ++y) {
                const std::uint32_t* in = raster.data() + std::size_t(y) * std::size_t(width);
                uchar* out = rgb.data() + y * stride;
                for (int x = 0; x < width; ++x)
                    OnWhite(in[x], premultiplied, out + x * 3);
                if (toSrgb_)
                    toSrgb_->apply(out, out, width);
            }
            band(first, count, rgb.data(), stride);
        }
    }

    QByteArray data_;
    tMemoryFile file_;
    QString error_;
    std::unique_ptr<TIFFOpenOptions, tOptionsDeleter> options_;
    std::unique_ptr<TIFF, tTiffDeleter> tiff_;
    QSize stored_;
    int orientation_ = 1;
    std::unique_ptr<tColorTransform> toSrgb_, cmyk_;
};

} // namespace

std::unique_ptr<PictureSource> OpenTiff(QByteArray data) {
    return std::make_unique<TiffSource>(std::move(data));
}

} // namespace Codecs

namespace {

bool IsTiff(QByteArrayView head) {
    return head.startsWith(QByteArrayView("II*\0", 4)) || head.startsWith(QByteArrayView("MM\0*", 4)) ||
           head.startsWith(QByteArrayView("II+\0", 4)) || head.startsWith(QByteArrayView("MM\0+", 4));
}

} // namespace

// clang-format off
constinit const tCodec kTiffCodec{
    tPictureFormat::Tiff, 0, "TIFF", "tiff", {"tif", "tiff"}, "TIFF Image", nullptr,
    IsTiff, Codecs::OpenTiff, nullptr, nullptr, 0x7FFFFFFF, nullptr, false};
// clang-format on

} // namespace TavoUnitGraphics
