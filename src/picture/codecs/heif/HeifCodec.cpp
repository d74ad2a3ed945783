// HEIC and AVIF, read by libheif from memory: the primary image decoded whole as interleaved RGB
// (libheif converts YCbCr, 10 bits and the image's rotation and mirror), its metadata blocks
// (EXIF, XMP) and its colours.
#include "picture/codecs/heif/HeifCodec.h"

#include "picture/PictureErrors.h"
#include "picture/codecs/ColorTransform.h"
#include "picture/codecs/OnWhite.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include <libheif/heif.h>

namespace TavoUnitGraphics {

namespace Codecs {

namespace {

// The widest and tallest picture the library is asked to open (its own limit is in pixels a
// side): 2^31 pixels at the most, as every reader.
constexpr int kMaxSide = 46340;
// What the library may decode of a picture beside its stated size: the tiles of a small one
// (often 512 a side) and the coding's padding. A damaged file's grid or stream may claim far more
// than its picture (16384 x 12288 for a 64 x 48 one, 1.2 GB in 782 bytes): refused before it is
// allocated.
constexpr int kDecodedSideAllowance = 4096;

struct tContextDeleter {
    void operator()(heif_context* context) const { heif_context_free(context); }
};
struct tHandleDeleter {
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct tImageDeleter {
    void operator()(heif_image* image) const { heif_image_release(image); }
};
struct tNclxDeleter {
    void operator()(heif_color_profile_nclx* nclx) const { heif_nclx_color_profile_free(nclx); }
};

QString MessageOf(const heif_error& error) {
    return QString::fromUtf8(error.message ? error.message : "unknown error");
}

// The metadata blocks of a type ("Exif", "mime"), as stored.
std::vector<QByteArray> BlocksOf(const heif_image_handle* handle, const char* type) {
    const int count = heif_image_handle_get_number_of_metadata_blocks(handle, type);
    std::vector<heif_item_id> ids(std::size_t(std::max(0, count)));
    heif_image_handle_get_list_of_metadata_block_IDs(handle, type, ids.data(), count);
    std::vector<QByteArray> blocks;
    for (const heif_item_id id : ids) {
        QByteArray block(qsizetype(heif_image_handle_get_metadata_size(handle, id)), '\0');
        if (heif_image_handle_get_metadata(handle, id, block.data()).code != heif_error_Ok)
            continue;
        if (std::strcmp(type, "mime") == 0 &&
            std::strcmp(heif_image_handle_get_metadata_content_type(handle, id), "application/rdf+xml") != 0)
            continue;
        blocks.push_back(std::move(block));
    }
    return blocks;
}

// An EXIF block: a 32-bit offset to the TIFF structure (past an "Exif\0\0" some writers put).
QByteArray TiffStructureOf(const QByteArray& block) {
    if (block.size() < 4)
        return {};
    const quint32 offset = qFromBigEndian<quint32>(block.constData());
    if (offset > quint32(block.size() - 4))
        return {};
    return block.mid(4 + qsizetype(offset));
}

class HeifSource final : public PictureSource {
public:
    explicit HeifSource(QByteArray data) : data_(std::move(data)) {
        context_.reset(heif_context_alloc());
        if (!context_)
            throw NotAPicture(QStringLiteral("HEIF: out of memory"));
        heif_context_set_maximum_image_size_limit(context_.get(), kMaxSide);
        check(heif_context_read_from_memory_without_copy(context_.get(), data_.constData(),
                                                         std::size_t(data_.size()), nullptr));
        heif_image_handle* handle = nullptr;
        check(heif_context_get_primary_image_handle(context_.get(), &handle));
        handle_.reset(handle);
        // The size as shown: the library reports it with the rotation applied.
        const int width = heif_image_handle_get_width(handle), height = heif_image_handle_get_height(handle);
        if (width <= 0 || height <= 0)
            throw NotAPicture(QStringLiteral("HEIF: no picture of a size it can have"));
        size_ = QSize(width, height);
        heif_context_set_maximum_image_size_limit(
            context_.get(), std::min(kMaxSide, std::max({width, height, kDecodedSideAllowance}) + 1));
        alpha_ = heif_image_handle_has_alpha_channel(handle);
        premultiplied_ = heif_image_handle_is_premultiplied_alpha(handle);
        for (const QByteArray& block : BlocksOf(handle, "Exif"))
            if (metadata_.exif.isEmpty())
                metadata_.exif = TiffStructureOf(block);
        if (metadata_.exif.startsWith(QByteArrayView("Exif\0\0", 6)))
            metadata_.exif.remove(0, 6);
        for (const QByteArray& block : BlocksOf(handle, "mime"))
            if (metadata_.xmp.isEmpty())
                metadata_.xmp = block;
        readColours();
    }

    // The library decodes the whole picture into planes of its own before it is copied out.
    qint64 workingBytes() const override {
        return qint64(size_.width()) * size_.height() * (alpha_ ? 10 : 6);
    }

protected:
    void decodeInto(uchar* rgb, qsizetype stride) override {
        heif_image* decoded = nullptr;
        check(heif_decode_image(handle_.get(), &decoded, heif_colorspace_RGB,
                                alpha_ ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB,
                                nullptr));
        const std::unique_ptr<heif_image, tImageDeleter> image(decoded);
        int planeStride = 0;
        const uint8_t* plane = heif_image_get_plane_readonly(decoded, heif_channel_interleaved, &planeStride);
        const int width = heif_image_get_width(decoded, heif_channel_interleaved);
        const int height = heif_image_get_height(decoded, heif_channel_interleaved);
        if (!plane || width != size_.width() || height != size_.height())
            throw NotAPicture(QStringLiteral("HEIF: the picture decoded is not of its stated size"));
        for (int y = 0; y < height; ++y) {
            const uint8_t* in = plane + qsizetype(y) * planeStride;
            uchar* out = rgb + y * stride;
            if (!alpha_)
                std::memcpy(out, in, std::size_t(width) * 3);
            else if (premultiplied_)
                for (int x = 0; x < width; ++x)
                    for (int c = 0; c < 3; ++c)
                        out[x * 3 + c] = uchar(std::min(255, in[x * 4 + c] + 255 - in[x * 4 + 3]));
            else
                CompositeOnWhite(in, out, width);
            if (toSrgb_)
                toSrgb_->apply(out, out, width);
        }
        reportRows(height);
    }

private:
    static void check(const heif_error& error) {
        if (error.code != heif_error_Ok)
            throw NotAPicture(QStringLiteral("HEIF: %1").arg(MessageOf(error)));
    }

    // A profile where the file has one; else the primaries and transfer of its nclx box.
    void readColours() {
        const heif_color_profile_type type = heif_image_handle_get_color_profile_type(handle_.get());
        if (type == heif_color_profile_type_prof || type == heif_color_profile_type_rICC) {
            QByteArray icc(qsizetype(heif_image_handle_get_raw_color_profile_size(handle_.get())), '\0');
            if (heif_image_handle_get_raw_color_profile(handle_.get(), icc.data()).code == heif_error_Ok) {
                metadata_.icc = icc;
                toSrgb_ = tColorTransform::ToSrgb(metadata_.icc, tColorTransform::tInput::Rgb);
            }
            return;
        }
        heif_color_profile_nclx* stated = nullptr;
        const heif_error error = heif_image_handle_get_nclx_color_profile(handle_.get(), &stated);
        // Ours also when the library refuses what it read (a primaries' number it does not know).
        const std::unique_ptr<heif_color_profile_nclx, tNclxDeleter> nclx(stated);
        if (error.code != heif_error_Ok || !nclx)
            return;
        // Primaries left open (most files): sRGB's.
        if (nclx->color_primaries == heif_color_primaries_unspecified || nclx->color_primary_white_y <= 0)
            return;
        using tTransfer = tColorTransform::tTransfer;
        tTransfer transfer = tTransfer::Srgb; // also where the file leaves it open, or states HDR
        switch (nclx->transfer_characteristics) {
        case heif_transfer_characteristic_ITU_R_BT_709_5:
        case heif_transfer_characteristic_ITU_R_BT_601_6:
        case heif_transfer_characteristic_ITU_R_BT_2020_2_10bit:
        case heif_transfer_characteristic_ITU_R_BT_2020_2_12bit:
            transfer = tTransfer::Bt709;
            break;
        case heif_transfer_characteristic_ITU_R_BT_470_6_System_M:
            transfer = tTransfer::Gamma22;
            break;
        case heif_transfer_characteristic_ITU_R_BT_470_6_System_B_G:
            transfer = tTransfer::Gamma28;
            break;
        case heif_transfer_characteristic_linear:
            transfer = tTransfer::Linear;
            break;
        default:
            break;
        }
        toSrgb_ = tColorTransform::ToSrgb({nclx->color_primary_red_x, nclx->color_primary_red_y,
                                           nclx->color_primary_green_x, nclx->color_primary_green_y,
                                           nclx->color_primary_blue_x, nclx->color_primary_blue_y,
                                           nclx->color_primary_white_x, nclx->color_primary_white_y},
                                          transfer);
    }

    QByteArray data_;
    std::unique_ptr<heif_context, tContextDeleter> context_;
    std::unique_ptr<heif_image_handle, tHandleDeleter> handle_;
    bool alpha_ = false, premultiplied_ = false;
    std::unique_ptr<tColorTransform> toSrgb_;
};

} // namespace

std::unique_ptr<PictureSource> OpenHeif(QByteArray data) {
    return std::make_unique<HeifSource>(std::move(data));
}

} // namespace Codecs

namespace {

// The file type box's brands: its major one, and those it is compatible with.
bool HasBrand(QByteArrayView head, std::initializer_list<const char*> brands, bool majorOnly) {
    if (head.size() < 12 || head.sliced(4, 4) != QByteArrayView("ftyp"))
        return false;
    const qsizetype boxSize = qFromBigEndian<quint32>(head.data());
    const qsizetype end = std::min(head.size(), std::max<qsizetype>(boxSize, 12));
    for (qsizetype at = 8; at + 4 <= end; at += at == 8 ? 8 : 4) { // past the minor version
        for (const char* brand : brands)
            if (head.sliced(at, 4) == QByteArrayView(brand, 4))
                return true;
        if (majorOnly)
            break;
    }
    return false;
}

bool IsAvif(QByteArrayView head) {
    return HasBrand(head, {"avif", "avis"}, false);
}

bool IsHeic(QByteArrayView head) {
    return !IsAvif(head) &&
           HasBrand(head, {"heic", "heix", "heim", "heis", "hevc", "hevx", "mif1", "msf1"}, true);
}

} // namespace

// clang-format off
constinit const tCodec kHeicCodec{
    tPictureFormat::Heic, 0, "HEIC", "heic", {"heic", "heif"}, "HEIF Image", nullptr,
    IsHeic, Codecs::OpenHeif, nullptr, nullptr, 0x7FFFFFFF, nullptr, false};
constinit const tCodec kAvifCodec{
    tPictureFormat::Avif, 0, "AVIF", "avif", {"avif", ""}, "AVIF Image", nullptr,
    IsAvif, Codecs::OpenHeif, nullptr, nullptr, 0x7FFFFFFF, nullptr, false};
// clang-format on

} // namespace TavoUnitGraphics
