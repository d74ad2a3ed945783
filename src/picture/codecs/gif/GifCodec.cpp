// giflib, wrapped once for reading: every call is checked against GIF_OK and its code becomes
// text here. The writer is our own (GifWriter.h).
#include "picture/codecs/gif/GifCodec.h"

#include "common/WorkerThread.h"
#include "picture/PictureErrors.h"
#include "picture/PictureMemory.h"
#include "picture/SaveType.h"
#include "picture/codecs/CanvasLimits.h"
#include "picture/codecs/gif/GifQuantizer.h"
#include "picture/codecs/gif/GifWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

#include <gif_lib.h>

namespace TavoUnitGraphics::Codecs {

namespace {

struct GifCloser {
    void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};
using GifReader = std::unique_ptr<GifFileType, GifCloser>;

QString errorText(int code) {
    const char* text = GifErrorString(code);
    return QStringLiteral("GIF: %1").arg(text ? QString::fromLatin1(text) : QString::number(code));
}

struct MemoryReader {
    const QByteArray* data;
    qsizetype position = 0;
};

int readFromMemory(GifFileType* gif, GifByteType* out, int length) {
    auto* reader = static_cast<MemoryReader*>(gif->UserData);
    const qsizetype n = qMin<qsizetype>(length, reader->data->size() - reader->position);
    std::memcpy(out, reader->data->constData() + reader->position, std::size_t(n));
    reader->position += n;
    return static_cast<int>(n);
}

// The picture of a GIF is its logical screen with the first image drawn on it; what the image
// does not cover, and its transparent colour, show white. The first image is decoded straight
// into the picture's rows; the images after it are passed over without being decoded (their data
// blocks only counted through), so a file of many large frames costs no more than its bytes, while
// a file cut short or broken in its structure is refused like any damaged file.
class GifSource final : public PictureSource {
public:
    explicit GifSource(QByteArray data) : data_(std::move(data)), reader_{&data_} {
        int error = 0;
        gif_.reset(DGifOpen(&reader_, readFromMemory, &error));
        if (!gif_)
            throw NotAPicture(errorText(error));
        const int width = gif_->SWidth;
        const int height = gif_->SHeight;
        if (PixelBufferTooLarge(width, height))
            throw NotAPicture(QStringLiteral("GIF: %1 x %2 is not a picture size").arg(width).arg(height));
        size_ = QSize(width, height);
        readToFirstImage();
    }

    void decodeInto(uchar* rgb, qsizetype stride) override {
        const int width = size_.width();
        for (int y = 0; y < size_.height(); ++y)
            std::memset(rgb + qsizetype(y) * stride, 0xFF, std::size_t(width) * 3);
        const GifImageDesc& desc = gif_->Image;
        std::vector<GifByteType> line(std::size_t(desc.Width));
        const auto take = [&](int fy) {
            check(DGifGetLine(gif_.get(), line.data(), desc.Width));
            const int y = desc.Top + fy;
            if (y < size_.height())
                drawLine(line.data(), rgb + qsizetype(y) * stride);
        };
        if (desc.Interlace) {
            static constexpr int offsets[] = {0, 4, 2, 1};
            static constexpr int steps[] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (int fy = offsets[pass]; fy < desc.Height; fy += steps[pass])
                    take(fy);
        } else {
            for (int fy = 0; fy < desc.Height; ++fy)
                take(fy);
        }
        passOverTheRest();
    }

private:
    void check(int result) const {
        if (result != GIF_OK)
            throw NotAPicture(errorText(gif_->Error));
    }

    // The records before the first image: its graphic control names its transparent colour.
    void readToFirstImage() {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        for (;;) {
            check(DGifGetRecordType(gif_.get(), &record));
            if (record == TERMINATE_RECORD_TYPE)
                throw NotAPicture(QStringLiteral("GIF: no image"));
            if (record == EXTENSION_RECORD_TYPE) {
                int code = 0;
                GifByteType* block = nullptr;
                check(DGifGetExtension(gif_.get(), &code, &block));
                if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4)
                    transparent_ = (block[1] & 1) ? block[4] : -1;
                while (block)
                    check(DGifGetExtensionNext(gif_.get(), &block));
            } else if (record == IMAGE_DESC_RECORD_TYPE) {
                check(DGifGetImageDesc(gif_.get()));
                break;
            }
        }
        const GifImageDesc& desc = gif_->Image;
        if (desc.Width <= 0 || desc.Height <= 0)
            throw NotAPicture(QStringLiteral("GIF: an image of %1 x %2").arg(desc.Width).arg(desc.Height));
        const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif_->SColorMap;
        if (map && map->Colors && map->ColorCount > 0)
            colors_.assign(map->Colors, map->Colors + map->ColorCount);
        // The image's pixels are decoded whether they fall on the screen or not: a few bytes of
        // header must not buy more of that work than a picture of the largest area is.
        if (qint64(desc.Width) * desc.Height > kMaxPicturePixels)
            throw NotAPicture(QStringLiteral("GIF: an image of %1 x %2").arg(desc.Width).arg(desc.Height));
    }

    // One decoded line of the first image onto its row of the screen.
    void drawLine(const GifByteType* line, uchar* row) const {
        const GifImageDesc& desc = gif_->Image;
        const int from = std::max(0, -desc.Left), to = std::min(desc.Width, size_.width() - desc.Left);
        for (int fx = from; fx < to; ++fx) {
            const int index = line[fx];
            if (index == transparent_)
                continue;
            uchar* p = row + qsizetype(desc.Left + fx) * 3;
            if (std::size_t(index) < colors_.size()) {
                p[0] = colors_[std::size_t(index)].Red;
                p[1] = colors_[std::size_t(index)].Green;
                p[2] = colors_[std::size_t(index)].Blue;
            } else {
                p[0] = p[1] = p[2] = 0; // a colour the file never defined
            }
        }
    }

    // The rest of the file to its end, the data of later images skipped block by block.
    void passOverTheRest() {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        do {
            check(DGifGetRecordType(gif_.get(), &record));
            GifByteType* block = nullptr;
            if (record == IMAGE_DESC_RECORD_TYPE) {
                check(DGifGetImageDesc(gif_.get()));
                int codeSize = 0;
                check(DGifGetCode(gif_.get(), &codeSize, &block));
                while (block)
                    check(DGifGetCodeNext(gif_.get(), &block));
            } else if (record == EXTENSION_RECORD_TYPE) {
                int code = 0;
                check(DGifGetExtension(gif_.get(), &code, &block));
                while (block)
                    check(DGifGetExtensionNext(gif_.get(), &block));
            }
        } while (record != TERMINATE_RECORD_TYPE);
    }

    QByteArray data_;
    MemoryReader reader_;
    GifReader gif_;
    int transparent_ = -1;
    std::vector<GifColorType> colors_;
};

} // namespace

std::unique_ptr<PictureSource> OpenGif(QByteArray data) {
    return std::make_unique<GifSource>(std::move(data));
}

void WriteGif(tRowFeed& rows, QIODevice& out) {
    const int width = rows.size().width(), height = rows.size().height();
    CheckCanvas(width, height, stGif); // the one place the limits are written
    // The quantizer works in one bitmap of the whole, made here. It counts the colours of the
    // rows while they are still coming: each of its passes asks for a row through the gate, and
    // the first to ask for it copies it from the feed (waiting for it there) and lets the feed
    // reuse its memory.
    QImage bitmap = NewRgbImage(rows.size());
    if (bitmap.isNull())
        throw PictureWriteError(
            QStringLiteral("not enough memory for a picture of %1 x %2").arg(width).arg(height));
    uchar* const base = bitmap.bits(); // plain arithmetic: no QImage access from several threads
    const qsizetype stride = bitmap.bytesPerLine();
    std::mutex mutex;
    int copied = 0;
    bool failed = false;
    const tRowGate pull = [&](int y) {
        const std::lock_guard lock(mutex);
        while (copied <= y && !failed) {
            if (!rows.copyRow(copied, base + qsizetype(copied) * stride)) {
                failed = true;
                break;
            }
            rows.release(++copied);
        }
        return !failed;
    };
    const tQuantizedPicture picture = QuantizeForGif(std::move(bitmap), pull);
    WriteIndexedGif(out, width, height, picture.palette, picture.rows, PictureWorkers());
}

} // namespace TavoUnitGraphics::Codecs

namespace TavoUnitGraphics {

namespace {

using namespace Codecs;

bool IsGif(QByteArrayView head) {
    return head.startsWith("GIF87a") || head.startsWith("GIF89a");
}

int OneRow(int) {
    return 1; // each row is copied into the writer's own bitmap as it comes
}

// The picture is quantized in one bitmap.
std::optional<QString> WholeBitmapRefusal(qint64 width, qint64 height) {
    if (PixelBufferTooLarge(width, height))
        return QStringLiteral("the %1 GiB a GIF is made in").arg(kMaxPixelBytes >> 30);
    return std::nullopt;
}

void WriteGifRow(tRowFeed& rows, const tImageParams&, QIODevice& out, const tPictureMetadata&) {
    // The transparency switch reaches the writer after the picture and so never applies: the
    // file has no transparent colour.
    WriteGif(rows, out);
}

} // namespace

// clang-format off
constinit const tCodec kGifCodec{
    tPictureFormat::Gif, stGif, "GIF", "gif", {"gif", ""}, "CompuServe GIF Image", "Graphical Interchange Format",
    IsGif, OpenGif, WriteGifRow, OneRow, 65535, WholeBitmapRefusal, false}; // 16-bit sides
// clang-format on

} // namespace TavoUnitGraphics
