// JPEG XL, read by libjxl from memory in one decoder that goes through the file once: its boxes
// and header as the file is opened, its pixels when they are asked for.
#include "picture/codecs/jxl/JxlCodec.h"

#include "picture/PictureErrors.h"
#include "picture/codecs/ColorTransform.h"
#include "picture/codecs/OnWhite.h"
#include "picture/metadata/Orientation.h"

#include <QtEndian>

#include <cstring>
#include <memory>
#include <vector>

#include <jxl/decode.h>

namespace TavoUnitGraphics {

namespace Codecs {

namespace {

// A metadata box kept whole up to this; a larger one is passed over.
constexpr std::size_t kMaxBoxBytes = std::size_t(1) << 20;

struct tDecoderDeleter {
    void operator()(JxlDecoder* decoder) const { JxlDecoderDestroy(decoder); }
};

bool IsSrgb(const JxlColorEncoding& c) {
    return c.color_space == JXL_COLOR_SPACE_RGB && c.white_point == JXL_WHITE_POINT_D65 &&
           c.primaries == JXL_PRIMARIES_SRGB && c.transfer_function == JXL_TRANSFER_FUNCTION_SRGB;
}

class JxlSource final : public PictureSource {
public:
    explicit JxlSource(QByteArray data) : data_(std::move(data)) {
        readBoxes();
        start(JXL_DEC_BASIC_INFO | JXL_DEC_COLOR_ENCODING | JXL_DEC_FULL_IMAGE);
        // The header, its colours and the boxes before the picture.
        for (bool colours = false; !colours;) {
            switch (next()) {
            case JXL_DEC_BASIC_INFO:
                readBasicInfo();
                break;
            case JXL_DEC_COLOR_ENCODING:
                readColours();
                colours = true;
                break;
            default:
                throw NotAPicture(QStringLiteral("JPEG XL: the file ends before its picture"));
            }
        }
    }

    // The library's own buffers of the whole frame, beside the rows it hands out.
    qint64 workingBytes() const override {
        return qint64(size_.width()) * size_.height() * (alpha_ ? 4 + 16 : 3 + 12);
    }

protected:
    void decodeInto(uchar* rgb, qsizetype stride) override {
        const int width = size_.width(), height = size_.height();
        const JxlPixelFormat format{alpha_ ? 4u : 3u, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
        std::vector<uchar> rgba;
        for (;;) {
            switch (next()) {
            case JXL_DEC_NEED_IMAGE_OUT_BUFFER: {
                std::size_t size = 0;
                if (JxlDecoderImageOutBufferSize(decoder_.get(), &format, &size) != JXL_DEC_SUCCESS)
                    throw NotAPicture(QStringLiteral("JPEG XL: no picture of its stated size"));
                // Three channels straight into the caller's rows where they lie packed; else a
                // buffer of our own.
                const bool straight = !alpha_ && stride == qsizetype(width) * 3 &&
                                      size == std::size_t(stride) * std::size_t(height);
                if (!straight)
                    rgba.resize(size);
                if (JxlDecoderSetImageOutBuffer(decoder_.get(), &format, straight ? rgb : rgba.data(),
                                                size) != JXL_DEC_SUCCESS)
                    throw NotAPicture(QStringLiteral("JPEG XL: no picture of its stated size"));
                break;
            }
            case JXL_DEC_FULL_IMAGE:
                // The first frame is the picture; the rows are laid out where they were not.
                for (int y = 0; !rgba.empty() && y < height; ++y) {
                    const uchar* in = rgba.data() + std::size_t(y) * std::size_t(width) * (alpha_ ? 4 : 3);
                    if (alpha_)
                        CompositeOnWhite(in, rgb + y * stride, width);
                    else
                        std::memcpy(rgb + y * stride, in, std::size_t(width) * 3);
                }
                for (int y = 0; toSrgb_ && y < height; ++y)
                    toSrgb_->apply(rgb + y * stride, rgb + y * stride, width);
                reportRows(height);
                return;
            case JXL_DEC_BOX:
            case JXL_DEC_BOX_NEED_MORE_OUTPUT:
                break; // boxes after the picture's start: passed over
            default:
                throw NotAPicture(QStringLiteral("JPEG XL: the file ends inside its picture"));
            }
        }
    }

private:
    // A decoder of the whole file, telling the events asked for.
    void start(int events) {
        decoder_.reset(JxlDecoderCreate(nullptr));
        JxlDecoder* d = decoder_.get();
        if (!d || JxlDecoderSubscribeEvents(d, events) != JXL_DEC_SUCCESS ||
            JxlDecoderSetDecompressBoxes(d, JXL_TRUE) != JXL_DEC_SUCCESS ||
            JxlDecoderSetInput(d, reinterpret_cast<const uint8_t*>(data_.constData()),
                               std::size_t(data_.size())) != JXL_DEC_SUCCESS)
            throw NotAPicture(QStringLiteral("JPEG XL: the library refused to start"));
        JxlDecoderCloseInput(d);
    }

    // The EXIF and XMP boxes, wherever they stand (also between the codestream's parts), by a
    // decoder that reads boxes only and decodes no picture.
    void readBoxes() {
        start(JXL_DEC_BOX);
        for (;;) {
            const JxlDecoderStatus status = JxlDecoderProcessInput(decoder_.get());
            if (status == JXL_DEC_BOX) {
                finishBox();
                startBox();
            } else if (status == JXL_DEC_BOX_NEED_MORE_OUTPUT) {
                growBox();
            } else {
                finishBox(); // the end, or a damage the picture's decoder tells
                break;
            }
        }
    }

    // The decoder's next event; a box it asks to be kept is taken as it goes.
    JxlDecoderStatus next() {
        for (;;) {
            const JxlDecoderStatus status = JxlDecoderProcessInput(decoder_.get());
            if (status == JXL_DEC_ERROR)
                throw NotAPicture(QStringLiteral("JPEG XL: the file is damaged"));
            if (status == JXL_DEC_BOX) {
                finishBox();
                startBox();
                continue;
            }
            if (status == JXL_DEC_BOX_NEED_MORE_OUTPUT) {
                growBox();
                continue;
            }
            finishBox();
            return status;
        }
    }

    void startBox() {
        JxlBoxType type{};
        if (JxlDecoderGetBoxType(decoder_.get(), type, JXL_TRUE) != JXL_DEC_SUCCESS)
            return;
        if (std::memcmp(type, "Exif", 4) == 0)
            box_ = &exifBox_;
        else if (std::memcmp(type, "xml ", 4) == 0)
            box_ = &xmpBox_;
        else
            return;
        if (!box_->isEmpty()) { // only the first of each
            box_ = nullptr;
            return;
        }
        box_->resize(4096);
        boxUsed_ = 0;
        JxlDecoderSetBoxBuffer(decoder_.get(), reinterpret_cast<uint8_t*>(box_->data()),
                               std::size_t(box_->size()));
    }

    void growBox() {
        if (!box_)
            return;
        const std::size_t left = JxlDecoderReleaseBoxBuffer(decoder_.get());
        boxUsed_ = std::size_t(box_->size()) - left;
        if (std::size_t(box_->size()) * 2 > kMaxBoxBytes) { // too large to keep: passed over
            box_->clear();
            box_ = nullptr;
            return;
        }
        box_->resize(box_->size() * 2);
        JxlDecoderSetBoxBuffer(decoder_.get(), reinterpret_cast<uint8_t*>(box_->data()) + boxUsed_,
                               std::size_t(box_->size()) - boxUsed_);
    }

    void finishBox() {
        if (!box_)
            return;
        const std::size_t left = JxlDecoderReleaseBoxBuffer(decoder_.get());
        box_->truncate(box_->size() - qsizetype(left));
        if (box_ == &exifBox_ && exifBox_.size() >= 4) { // a 32-bit offset to the TIFF structure
            const quint32 offset = qFromBigEndian<quint32>(exifBox_.constData());
            metadata_.exif =
                offset <= quint32(exifBox_.size() - 4) ? exifBox_.mid(4 + qsizetype(offset)) : QByteArray();
        }
        if (box_ == &xmpBox_)
            metadata_.xmp = xmpBox_;
        box_ = nullptr;
    }

    void readBasicInfo() {
        JxlBasicInfo info{};
        if (JxlDecoderGetBasicInfo(decoder_.get(), &info) != JXL_DEC_SUCCESS)
            throw NotAPicture(QStringLiteral("JPEG XL: its header is damaged"));
        if (info.xsize == 0 || info.ysize == 0 || info.xsize > 0x7FFFFFFF || info.ysize > 0x7FFFFFFF)
            throw NotAPicture(QStringLiteral("JPEG XL: no picture of a size it can have"));
        // The decoder turns the picture as its orientation says.
        size_ = ShownSize(QSize(int(info.xsize), int(info.ysize)), int(info.orientation));
        alpha_ = info.alpha_bits > 0;
        if (info.have_animation)
            notes_ << QStringLiteral("an animation: its first frame is titled");
    }

    // The pixels come in the colours of the file; where those are not sRGB, its profile converts.
    void readColours() {
        JxlColorEncoding encoding{};
        if (JxlDecoderGetColorAsEncodedProfile(decoder_.get(), nullptr, JXL_COLOR_PROFILE_TARGET_DATA,
                                               &encoding) == JXL_DEC_SUCCESS &&
            IsSrgb(encoding))
            return;
        std::size_t size = 0;
        if (JxlDecoderGetICCProfileSize(decoder_.get(), nullptr, JXL_COLOR_PROFILE_TARGET_DATA, &size) !=
                JXL_DEC_SUCCESS ||
            size == 0 || size > kMaxBoxBytes)
            return;
        QByteArray icc(qsizetype(size), '\0');
        if (JxlDecoderGetColorAsICCProfile(decoder_.get(), nullptr, JXL_COLOR_PROFILE_TARGET_DATA,
                                           reinterpret_cast<uint8_t*>(icc.data()), size) != JXL_DEC_SUCCESS)
            return;
        toSrgb_ = tColorTransform::ToSrgb(icc, tColorTransform::tInput::Rgb);
        if (toSrgb_)
            metadata_.icc = icc;
    }

    QByteArray data_;
    std::unique_ptr<JxlDecoder, tDecoderDeleter> decoder_;
    bool alpha_ = false;
    std::unique_ptr<tColorTransform> toSrgb_;
    QByteArray exifBox_, xmpBox_;
    QByteArray* box_ = nullptr; // the box being taken
    std::size_t boxUsed_ = 0;
};

} // namespace

std::unique_ptr<PictureSource> OpenJxl(QByteArray data) {
    return std::make_unique<JxlSource>(std::move(data));
}

} // namespace Codecs

namespace {

// A bare codestream, or the container's signature box.
bool IsJxl(QByteArrayView head) {
    return head.startsWith("\xFF\x0A") ||
           head.startsWith(QByteArrayView("\0\0\0\x0CJXL \x0D\x0A\x87\x0A", 12));
}

} // namespace

// clang-format off
constinit const tCodec kJxlCodec{
    tPictureFormat::Jxl, 0, "JPEG XL", "jxl", {"jxl", ""}, "JPEG XL Image", nullptr,
    IsJxl, Codecs::OpenJxl, nullptr, nullptr, 0x7FFFFFFF, nullptr, false};
// clang-format on

} // namespace TavoUnitGraphics
