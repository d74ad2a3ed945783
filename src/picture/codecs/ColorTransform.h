#pragma once

#include <QByteArrayView>

#include <memory>

// Little CMS, wrapped once: the conversion of a picture's pixels from its embedded ICC profile
// to sRGB, the colours the preview shows and every file the program writes carries (and back,
// for a file that keeps its picture's profile).
namespace TavoUnitGraphics {

class tColorTransform {
public:
    // How the decoder delivers the pixels the profile describes.
    enum class tInput { Rgb, Cmyk, CmykInverted };

    // Null when the profile cannot be read, does not describe that kind of pixels, or no
    // transform can be made: the picture then opens as it did without a profile.
    static std::unique_ptr<tColorTransform> ToSrgb(QByteArrayView icc, tInput input);
    // The colours a file states by their primaries and transfer (an HEIF's or an AVIF's nclx box)
    // instead of a profile. Null where they are sRGB's, or cannot be made a profile.
    struct tChromaticity {
        float redX, redY, greenX, greenY, blueX, blueY, whiteX, whiteY;
    };
    enum class tTransfer { Srgb, Bt709, Gamma22, Gamma28, Linear };
    static std::unique_ptr<tColorTransform> ToSrgb(const tChromaticity& primaries, tTransfer transfer);
    // The other way: sRGB pixels into an RGB profile's space (colours drawn beside a picture
    // that keeps its profile). Null as above.
    static std::unique_ptr<tColorTransform> FromSrgb(QByteArrayView icc);

    // Converts `pixels` pixels from `in` to RGB at `out`; for RGB input `in` may be `out`.
    void apply(const unsigned char* in, unsigned char* out, int pixels) const;

private:
    struct tDeleter {
        void operator()(void* transform) const;
    };
    using tHandle = std::unique_ptr<void, tDeleter>; // cmsHTRANSFORM

    explicit tColorTransform(tHandle transform) : transform_(std::move(transform)) {}
    tHandle transform_;
};

} // namespace TavoUnitGraphics
