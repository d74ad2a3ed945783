// giflib, wrapped once for reading: every call is checked against GIF_OK and its code becomes
// text here. The writer is our own (GifWriter.h).
#include "common/WorkerThread.h"
#include "picture/CanvasLimits.h"
#include "picture/Codecs.h"
#include "picture/GifQuantizer.h"
#include "picture/GifWriter.h"
#include "picture/PictureErrors.h"
#include "picture/PictureMemory.h"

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
// does not cover, and its transparent colour, show white. The rest of the file is read through
// as well, so a file whose later images are damaged is refused like any damaged file.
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
        readAll();
    }

    void decodeInto(uchar* rgb, qsizetype stride) override {
        const int width = size_.width();
        for (int y = 0; y < size_.height(); ++y)
            std::memset(rgb + qsizetype(y) * stride, 0xFF, std::size_t(width) * 3);

        const ColorMapObject* map = colors_.empty() ? nullptr : &colorMap_;
        const int left = frame_.left(), top = frame_.top();
        for (int fy = 0; fy < frame_.height(); ++fy) {
            const int y = top + fy;
            if (y < 0 || y >= size_.height())
                continue;
            const GifByteType* line = pixels_.data() + std::size_t(fy) * std::size_t(frame_.width());
            uchar* row = rgb + qsizetype(y) * stride;
            for (int fx = 0; fx < frame_.width(); ++fx) {
                const int x = left + fx;
                if (x < 0 || x >= width)
                    continue;
                const int index = line[fx];
                if (index == transparent_)
                    continue;
                uchar* p = row + x * 3;
                if (map && index < map->ColorCount) {
                    p[0] = map->Colors[index].Red;
                    p[1] = map->Colors[index].Green;
                    p[2] = map->Colors[index].Blue;
                } else {
                    p[0] = p[1] = p[2] = 0; // a colour the file never defined
                }
            }
        }
    }

private:
    void check(int result) const {
        if (result != GIF_OK)
            throw NotAPicture(errorText(gif_->Error));
    }

    void readAll() {
        bool first = true;
        int pendingTransparent = -1;
        std::vector<GifByteType> scratch;
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        do {
            check(DGifGetRecordType(gif_.get(), &record));
            if (record == IMAGE_DESC_RECORD_TYPE) {
                check(DGifGetImageDesc(gif_.get()));
                const GifImageDesc& desc = gif_->Image;
                if (desc.Width <= 0 || desc.Height <= 0 || PixelBufferTooLarge(desc.Width, desc.Height))
                    throw NotAPicture(
                        QStringLiteral("GIF: an image of %1 x %2").arg(desc.Width).arg(desc.Height));
                if (first) {
                    readFirstImage(desc, pendingTransparent);
                    first = false;
                } else {
                    scratch.resize(std::size_t(desc.Width));
                    for (int y = 0; y < desc.Height; ++y)
                        check(DGifGetLine(gif_.get(), scratch.data(), desc.Width));
                }
            } else if (record == EXTENSION_RECORD_TYPE) {
                int code = 0;
                GifByteType* block = nullptr;
                check(DGifGetExtension(gif_.get(), &code, &block));
                // The graphic control before the first image names its transparent colour.
                if (first && code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4)
                    pendingTransparent = (block[1] & 1) ? block[4] : -1;
                while (block)
                    check(DGifGetExtensionNext(gif_.get(), &block));
            }
        } while (record != TERMINATE_RECORD_TYPE);
        if (first)
            throw NotAPicture(QStringLiteral("GIF: no image"));
    }

    void readFirstImage(const GifImageDesc& desc, int transparent) {
        frame_ = QRect(desc.Left, desc.Top, desc.Width, desc.Height);
        transparent_ = transparent;
        const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif_->SColorMap;
        if (map && map->Colors && map->ColorCount > 0) {
            colors_.assign(map->Colors, map->Colors + map->ColorCount);
            colorMap_.ColorCount = map->ColorCount;
            colorMap_.BitsPerPixel = map->BitsPerPixel;
            colorMap_.Colors = colors_.data();
        }
        pixels_.resize(std::size_t(desc.Width) * std::size_t(desc.Height));
        const std::size_t width = std::size_t(desc.Width);
        if (desc.Interlace) {
            static constexpr int offsets[] = {0, 4, 2, 1};
            static constexpr int steps[] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (int y = offsets[pass]; y < desc.Height; y += steps[pass])
                    check(DGifGetLine(gif_.get(), pixels_.data() + std::size_t(y) * width, desc.Width));
        } else {
            for (int y = 0; y < desc.Height; ++y)
                check(DGifGetLine(gif_.get(), pixels_.data() + std::size_t(y) * width, desc.Width));
        }
    }

    QByteArray data_;
    MemoryReader reader_;
    GifReader gif_;
    QRect frame_;
    int transparent_ = -1;
    std::vector<GifColorType> colors_;
    ColorMapObject colorMap_{};
    std::vector<GifByteType> pixels_;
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
