// WebP, read by libwebp: the container's chunks (the ICC profile, EXIF, XMP, whether it is an
// animation) through its demuxer, the picture by its decoder straight into the caller's rows.
#include "picture/codecs/webp/WebpCodec.h"

#include "picture/PictureErrors.h"
#include "picture/codecs/ColorTransform.h"
#include "picture/codecs/OnWhite.h"

#include <memory>
#include <vector>

#include <webp/decode.h>
#include <webp/demux.h>

namespace TavoUnitGraphics {

namespace Codecs {

namespace {

// The library's objects, each freed by its own function.
struct tDemuxDeleter {
    void operator()(WebPDemuxer* demux) const { WebPDemuxDelete(demux); }
};
struct tAnimationDeleter {
    void operator()(WebPAnimDecoder* decoder) const { WebPAnimDecoderDelete(decoder); }
};

// A chunk of the container ("ICCP", "EXIF", "XMP "), empty where it has none.
QByteArray ChunkOf(WebPDemuxer* demux, const char* fourcc) {
    WebPChunkIterator chunk;
    if (!WebPDemuxGetChunk(demux, fourcc, 1, &chunk))
        return {};
    QByteArray bytes(reinterpret_cast<const char*>(chunk.chunk.bytes), qsizetype(chunk.chunk.size));
    WebPDemuxReleaseChunkIterator(&chunk);
    return bytes;
}

class WebpSource final : public PictureSource {
public:
    explicit WebpSource(QByteArray data) : data_(std::move(data)) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(data_.constData());
        const auto size = std::size_t(data_.size());
        if (WebPGetFeatures(bytes, size, &features_) != VP8_STATUS_OK)
            throw NotAPicture(QStringLiteral("WebP: not a readable WebP file"));
        const WebPData webp{bytes, size};
        const std::unique_ptr<WebPDemuxer, tDemuxDeleter> demux(WebPDemux(&webp));
        if (!demux)
            throw NotAPicture(QStringLiteral("WebP: the file's chunks are damaged"));
        width_ = int(WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_WIDTH));
        height_ = int(WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_HEIGHT));
        frames_ = int(WebPDemuxGetI(demux.get(), WEBP_FF_FRAME_COUNT));
        if (width_ <= 0 || height_ <= 0)
            throw NotAPicture(QStringLiteral("WebP: no picture in the file"));
        metadata_.icc = ChunkOf(demux.get(), "ICCP");
        metadata_.exif = ChunkOf(demux.get(), "EXIF");
        // Some writers put the JPEG marker's "Exif\0\0" before the TIFF structure.
        if (metadata_.exif.startsWith(QByteArrayView("Exif\0\0", 6)))
            metadata_.exif.remove(0, 6);
        metadata_.xmp = ChunkOf(demux.get(), "XMP ");
        size_ = QSize(width_, height_);
        toSrgb_ = tColorTransform::ToSrgb(metadata_.icc, tColorTransform::tInput::Rgb);
        if (frames_ > 1)
            notes_ << QStringLiteral("an animation of %1 frames: its first is titled").arg(frames_);
    }

    // The decoder's own memory beside the rows: a lossless picture is decoded whole as 32-bit
    // pixels; transparency and animations go through a picture of four channels of ours (an
    // animation's canvas, and the frame the library keeps beside it).
    qint64 workingBytes() const override {
        const qint64 pixels = qint64(width_) * height_;
        if (frames_ > 1)
            return 12 * pixels;
        return (features_.format == 2 ? 4 * pixels : 0) + (features_.has_alpha ? 5 * pixels : 0);
    }

protected:
    void decodeInto(uchar* rgb, qsizetype stride) override {
        if (frames_ > 1)
            decodeFirstFrame(rgb, stride);
        else if (features_.has_alpha)
            decodeOnWhite(rgb, stride);
        else
            decodeRgb(rgb, stride);
        if (toSrgb_)
            for (int y = 0; y < height_; ++y)
                toSrgb_->apply(rgb + y * stride, rgb + y * stride, width_);
        reportRows(height_);
    }

private:
    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(data_.constData()); }

    // Straight into the caller's rows.
    void decodeRgb(uchar* rgb, qsizetype stride) {
        WebPDecoderConfig config;
        if (!WebPInitDecoderConfig(&config))
            throw NotAPicture(QStringLiteral("WebP: the library does not match"));
        config.output.colorspace = MODE_RGB;
        config.output.is_external_memory = 1;
        config.output.u.RGBA.rgba = rgb;
        config.output.u.RGBA.stride = int(stride);
        config.output.u.RGBA.size = std::size_t(stride) * std::size_t(height_);
        const VP8StatusCode status = WebPDecode(bytes(), std::size_t(data_.size()), &config);
        WebPFreeDecBuffer(&config.output);
        if (status != VP8_STATUS_OK)
            throw NotAPicture(QStringLiteral("WebP: the picture's data is damaged"));
    }

    void decodeOnWhite(uchar* rgb, qsizetype stride) {
        std::vector<uchar> rgba(std::size_t(width_) * std::size_t(height_) * 4);
        if (!WebPDecodeRGBAInto(bytes(), std::size_t(data_.size()), rgba.data(), rgba.size(), width_ * 4))
            throw NotAPicture(QStringLiteral("WebP: the picture's data is damaged"));
        for (int y = 0; y < height_; ++y)
            CompositeOnWhite(rgba.data() + std::size_t(y) * std::size_t(width_) * 4, rgb + y * stride,
                             width_);
    }

    // The first frame as the animation shows it: drawn on its canvas.
    void decodeFirstFrame(uchar* rgb, qsizetype stride) {
        WebPAnimDecoderOptions options;
        if (!WebPAnimDecoderOptionsInit(&options))
            throw NotAPicture(QStringLiteral("WebP: the library does not match"));
        options.color_mode = MODE_RGBA;
        options.use_threads = 0;
        const WebPData webp{bytes(), std::size_t(data_.size())};
        const std::unique_ptr<WebPAnimDecoder, tAnimationDeleter> decoder(
            WebPAnimDecoderNew(&webp, &options));
        uint8_t* canvas = nullptr;
        int timestamp = 0;
        if (!decoder || !WebPAnimDecoderGetNext(decoder.get(), &canvas, &timestamp) || !canvas)
            throw NotAPicture(QStringLiteral("WebP: the animation's first frame is damaged"));
        for (int y = 0; y < height_; ++y)
            CompositeOnWhite(canvas + std::size_t(y) * std::size_t(width_) * 4, rgb + y * stride, width_);
    }

    QByteArray data_;
    WebPBitstreamFeatures features_{};
    int width_ = 0, height_ = 0, frames_ = 1;
    std::unique_ptr<tColorTransform> toSrgb_;
};

} // namespace

std::unique_ptr<PictureSource> OpenWebp(QByteArray data) {
    return std::make_unique<WebpSource>(std::move(data));
}

} // namespace Codecs

namespace {

bool IsWebp(QByteArrayView head) {
    return head.size() >= 12 && head.startsWith("RIFF") && head.sliced(8, 4) == QByteArrayView("WEBP");
}

} // namespace

// clang-format off
constinit const tCodec kWebpCodec{
    tPictureFormat::Webp, 0, "WebP", "webp", {"webp", ""}, "WebP Image", nullptr,
    IsWebp, Codecs::OpenWebp, nullptr, nullptr, 16383, nullptr, false};
// clang-format on

} // namespace TavoUnitGraphics
