// PNG: read with libpng, wrapped once with the same setjmp discipline as the JPEG wrapper;
// written by PngWriter, which compresses on every core.
#include "picture/codecs/png/PngCodec.h"

#include "picture/PictureErrors.h"
#include "picture/SaveType.h"
#include "picture/codecs/ColorTransform.h"
#include "picture/codecs/OnWhite.h"
#include "picture/codecs/png/PngWriter.h"
#include "picture/metadata/PhotoMetadata.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <png.h>

namespace TavoUnitGraphics::Codecs {

namespace {

struct ErrorState {
    char message[256] = "";
};

void onError(png_structp png, png_const_charp message) {
    auto* state = static_cast<ErrorState*>(png_get_error_ptr(png));
    std::snprintf(state->message, sizeof state->message, "%s", message);
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {
}

struct MemoryReader {
    const QByteArray* data;
    qsizetype position = 0;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (qsizetype(length) > reader->data->size() - reader->position)
        png_error(png, "unexpected end of data");
    std::memcpy(out, reader->data->constData() + reader->position, length);
    reader->position += qsizetype(length);
}

// Every chunk has to lie inside the file. Checked before libpng sees the data, so a chunk
// that claims a gigabyte costs nothing instead of an allocation of that size.
void checkChunks(const QByteArray& data) {
    const auto* d = reinterpret_cast<const uchar*>(data.constData());
    qint64 pos = 8;
    while (pos + 8 <= data.size()) {
        const qint64 length = qint64(d[pos]) << 24 | d[pos + 1] << 16 | d[pos + 2] << 8 | d[pos + 3];
        if (length > 0x7fffffff || pos + 12 + length > data.size())
            throw NotAPicture(QStringLiteral("PNG: a chunk runs past the end of the file"));
        if (std::memcmp(d + pos + 4, "IEND", 4) == 0)
            return;
        pos += 12 + length;
    }
    throw NotAPicture(QStringLiteral("PNG: no end chunk"));
}

// The read structures, freed with their owner, also when the owner's constructor throws: a
// member's destructor runs then, the owner's own does not.
struct PngReadStructs {
    png_structp png = nullptr;
    png_infop info = nullptr;
    PngReadStructs() = default;
    PngReadStructs(const PngReadStructs&) = delete;
    PngReadStructs& operator=(const PngReadStructs&) = delete;
    ~PngReadStructs() {
        if (png)
            png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
};

class PngSource final : public PictureSource {
public:
    explicit PngSource(QByteArray data) : data_(std::move(data)), reader_{&data_} {
        checkChunks(data_);
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, &err_, onError, onWarning);
        if (!png_ || !(info_ = png_create_info_struct(png_)))
            throw NotAPicture(QStringLiteral("PNG: out of memory"));
        if (!readHeader())
            throw NotAPicture(QStringLiteral("PNG: %1").arg(QString::fromLatin1(err_.message)));
        if (PixelBufferTooLarge(width_, height_))
            throw NotAPicture(QStringLiteral("PNG: %1 x %2 is too large").arg(width_).arg(height_));
        size_ = QSize(width_, height_);
        toSrgb_ = tColorTransform::ToSrgb(metadata_.icc, tColorTransform::tInput::Rgb);
    }

    void decodeInto(uchar* rgb, qsizetype stride) override {
        // Rows of four channels need room of their own before they are laid on white; an
        // interlaced file with transparency needs the whole picture, the others one row.
        if (alpha_)
            scratch_.resize(std::size_t(width_) * 4 * std::size_t(interlaced_ ? height_ : 1));
        if (!decode(rgb, stride))
            throw NotAPicture(QStringLiteral("PNG: %1").arg(QString::fromLatin1(err_.message)));
    }

    // Rows one at a time where the file is not interlaced.
    bool decodesInOrder() const override { return !interlaced_; }
    // Rows of four channels are laid on white from a scratch of their own: one row, or the
    // whole picture where the passes of an interlaced file fill it.
    qint64 workingBytes() const override {
        return alpha_ ? qint64(width_) * 4 * (interlaced_ ? height_ : 1) : 0;
    }

    void decodeRows(const tRowTarget& rowAt) override {
        if (interlaced_) {
            PictureSource::decodeRows(rowAt);
            return;
        }
        if (alpha_)
            scratch_.resize(std::size_t(width_) * 4);
        if (!decodeInOrder(rowAt))
            throw NotAPicture(QStringLiteral("PNG: %1").arg(QString::fromLatin1(err_.message)));
    }

private:
    bool decodeInOrder(const tRowTarget& rowAt) {
        if (setjmp(png_jmpbuf(png_)))
            return false;
        for (int y = 0; y < height_; ++y) {
            uchar* row = rowAt(y);
            if (!row) {
                std::snprintf(err_.message, sizeof err_.message, "stopped");
                return false;
            }
            if (alpha_) {
                png_read_row(png_, scratch_.data(), nullptr);
                CompositeOnWhite(scratch_.data(), row, width_);
            } else {
                png_read_row(png_, row, nullptr);
            }
            toSrgb(row);
        }
        png_read_end(png_, nullptr);
        return true;
    }

    bool readHeader() {
        if (setjmp(png_jmpbuf(png_)))
            return false;
        png_set_read_fn(png_, &reader_, readFromMemory);
        png_set_user_limits(png_, 0x7fffffff, 0x7fffffff);
        limitMetadata();
        png_read_info(png_, info_);
        keepMetadata();

        const png_byte colorType = png_get_color_type(png_, info_);
        const png_byte bitDepth = png_get_bit_depth(png_, info_);
        if (colorType == PNG_COLOR_TYPE_PALETTE)
            png_set_palette_to_rgb(png_);
        if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
            png_set_expand_gray_1_2_4_to_8(png_);
        if (png_get_valid(png_, info_, PNG_INFO_tRNS))
            png_set_tRNS_to_alpha(png_);
        if (bitDepth == 16)
            png_set_scale_16(png_);
        if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
            png_set_gray_to_rgb(png_);
        passes_ = png_set_interlace_handling(png_);
        png_read_update_info(png_, info_);

        width_ = static_cast<int>(png_get_image_width(png_, info_));
        height_ = static_cast<int>(png_get_image_height(png_, info_));
        const png_byte channels = png_get_channels(png_, info_);
        if (channels != 3 && channels != 4)
            png_error(png_, "unexpected channel count");
        alpha_ = channels == 4;
        interlaced_ = passes_ > 1;
        return true;
    }

    // Of the text the program reads only the XMP, which stands in an iTXt chunk, and the IPTC
    // datasets, which stand in a zTXt (or iTXt) chunk: tEXt chunks are passed over unread, and
    // the chunks read are bounded: each inflates to at most kChunkBytes, and of the zTXt and
    // iTXt chunks only the first few are read at all. All the metadata read so stays within a
    // few times kChunkBytes, however many chunks the file has.
    void limitMetadata() {
        constexpr png_alloc_size_t kChunkBytes = 8 << 20;
        constexpr png_uint_32 kTextChunksRead = 8;
        static constexpr png_byte kUnread[] = {'t', 'E', 'X', 't', 0, 's', 'P', 'L', 'T', 0};
        png_set_keep_unknown_chunks(png_, PNG_HANDLE_CHUNK_NEVER, kUnread, 2);
        png_set_chunk_malloc_max(png_, kChunkBytes);
        png_set_chunk_cache_max(png_, kTextChunksRead + 1); // the library counts one more
    }

    // The profile, the EXIF, the XMP and the IPTC that stand before the pixels, where the
    // writers put them.
    void keepMetadata() {
        png_charp name = nullptr;
        int compression = 0;
        png_bytep profile = nullptr;
        png_uint_32 length = 0;
        if (png_get_iCCP(png_, info_, &name, &compression, &profile, &length) && profile)
            metadata_.icc = QByteArray(reinterpret_cast<const char*>(profile), qsizetype(length));
        png_bytep exif = nullptr;
        png_uint_32 exifLength = 0;
        if (png_get_eXIf_1(png_, info_, &exifLength, &exif) && exif)
            metadata_.exif = QByteArray(reinterpret_cast<const char*>(exif), qsizetype(exifLength));
        png_textp text = nullptr;
        int count = 0;
        png_get_text(png_, info_, &text, &count);
        for (int i = 0; i < count; ++i) {
            if (!text[i].key || !text[i].text)
                continue;
            const std::size_t size =
                text[i].compression >= PNG_ITXT_COMPRESSION_NONE ? text[i].itxt_length : text[i].text_length;
            const QByteArrayView value(text[i].text, qsizetype(size));
            if (metadata_.xmp.isEmpty() && std::strcmp(text[i].key, "XML:com.adobe.xmp") == 0)
                metadata_.xmp = value.toByteArray();
            else if (metadata_.iptc.isEmpty() &&
                     std::strcmp(text[i].key, PhotoMetadata::kIptcProfileKeyword) == 0)
                metadata_.iptc = PhotoMetadata::IptcFromRawProfile(value);
        }
    }

    void toSrgb(uchar* row) const {
        if (toSrgb_)
            toSrgb_->apply(row, row, width_);
    }

    bool decode(uchar* rgb, qsizetype stride) {
        if (setjmp(png_jmpbuf(png_)))
            return false;
        if (!alpha_) {
            // Every pass writes its pixels straight into the rows of the picture.
            for (int pass = 0; pass < passes_; ++pass)
                for (int y = 0; y < height_; ++y) {
                    png_read_row(png_, rgb + qsizetype(y) * stride, nullptr);
                    if (!interlaced_) {
                        toSrgb(rgb + qsizetype(y) * stride);
                        reportRows(y + 1);
                    }
                }
            png_read_end(png_, nullptr); // a file cut short after its pixels is still cut short
            if (interlaced_)
                for (int y = 0; y < height_; ++y)
                    toSrgb(rgb + qsizetype(y) * stride);
            return true;
        }
        const std::size_t rowBytes = std::size_t(width_) * 4;
        if (!interlaced_) {
            for (int y = 0; y < height_; ++y) {
                png_read_row(png_, scratch_.data(), nullptr);
                CompositeOnWhite(scratch_.data(), rgb + qsizetype(y) * stride, width_);
                toSrgb(rgb + qsizetype(y) * stride);
                reportRows(y + 1);
            }
            png_read_end(png_, nullptr);
            return true;
        }
        for (int pass = 0; pass < passes_; ++pass)
            for (int y = 0; y < height_; ++y)
                png_read_row(png_, scratch_.data() + rowBytes * std::size_t(y), nullptr);
        png_read_end(png_, nullptr);
        for (int y = 0; y < height_; ++y) {
            CompositeOnWhite(scratch_.data() + rowBytes * std::size_t(y), rgb + qsizetype(y) * stride,
                             width_);
            toSrgb(rgb + qsizetype(y) * stride);
        }
        return true;
    }

    QByteArray data_;
    MemoryReader reader_;
    ErrorState err_;
    PngReadStructs structs_;
    png_structp& png_ = structs_.png;
    png_infop& info_ = structs_.info;
    int width_ = 0;
    int height_ = 0;
    int passes_ = 1;
    bool alpha_ = false;
    bool interlaced_ = false;
    std::vector<png_byte> scratch_;
    std::unique_ptr<tColorTransform> toSrgb_;
};

} // namespace

std::unique_ptr<PictureSource> OpenPng(QByteArray data) {
    return std::make_unique<PngSource>(std::move(data));
}

void WritePng(tRowFeed& rows, int level, QIODevice& out, const tPictureMetadata& keep) {
    WriteRgbPng(rows, qBound(0, level, 9), out, keep);
}

} // namespace TavoUnitGraphics::Codecs

namespace TavoUnitGraphics {

namespace {

using namespace Codecs;

bool IsPng(QByteArrayView head) {
    return head.startsWith("\x89PNG\r\n\x1A\n");
}

void WritePngRow(tRowFeed& rows, const tImageParams& params, QIODevice& out, const tPictureMetadata& keep) {
    WritePng(rows, params.PNG_Level, out, keep);
}

} // namespace

// clang-format off
constinit const tCodec kPngCodec{
    tPictureFormat::Png, stPng, "PNG", "png", {"png", ""}, "Portable Network Graphics", "Portable Network Graphics",
    IsPng, OpenPng, WritePngRow, PngRowsInFlight, 0x7FFFFFFF, nullptr, true};
// clang-format on

} // namespace TavoUnitGraphics
