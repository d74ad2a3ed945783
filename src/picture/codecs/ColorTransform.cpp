/*
 * Builds Little CMS transforms between a picture's colours and sRGB, and runs rows of 8-bit pixels
 * through them. Each factory opens or makes the two profiles, creates the transform and hands it
 * to an object that owns it; the profiles are closed when the factory returns, since a finished
 * transform no longer needs them. Every failure gives null rather than an exception, so callers
 * have to test the result before calling apply.
 */
#include "picture/codecs/ColorTransform.h"

#include <lcms2.h>

#include <cmath>
#include <mutex>

namespace TavoUnitGraphics {

namespace {

// A damaged profile is the file's business, not the terminal's: Little CMS says nothing.
void silenceLittleCms() {
    // The handler is set for the whole process, so once is enough, and call_once keeps threads
    // that decode at the same time from racing on it.
    static std::once_flag once;
    std::call_once(once, [] { cmsSetLogErrorHandler([](cmsContext, cmsUInt32Number, const char*) {}); });
}

struct ProfileCloser {
    void operator()(void* profile) const { cmsCloseProfile(static_cast<cmsHPROFILE>(profile)); }
};
using tProfile = std::unique_ptr<void, ProfileCloser>;

} // namespace

std::unique_ptr<tColorTransform> tColorTransform::ToSrgb(QByteArrayView icc, tInput input) {
    if (icc.isEmpty())
        return nullptr;
    silenceLittleCms();
    const tProfile source(cmsOpenProfileFromMem(icc.data(), cmsUInt32Number(icc.size())));
    if (!source)
        return nullptr;
    // The pixel format passed to the transform has to agree with the profile's colour space: a
    // CMYK profile cannot describe three-byte RGB pixels.
    const cmsColorSpaceSignature space = cmsGetColorSpace(source.get());
    cmsUInt32Number format = 0;
    switch (input) {
    case tInput::Rgb:
        if (space != cmsSigRgbData)
            return nullptr;
        format = TYPE_RGB_8;
        break;
    case tInput::Cmyk:
    case tInput::CmykInverted:
        if (space != cmsSigCmykData)
            return nullptr;
        // The _REV format reads ink the other way round, so 255 means no ink instead of full ink.
        format = input == tInput::Cmyk ? TYPE_CMYK_8 : TYPE_CMYK_8_REV;
        break;
    }
    const tProfile srgb(cmsCreate_sRGBProfile());
    if (!srgb)
        return nullptr;
    // Perceptual, as the common viewers and Little CMS's own tools take it; the profiles
    // cameras and phones embed (matrix and curves) convert the same with every intent.
    tHandle transform(cmsCreateTransform(source.get(), format, srgb.get(), TYPE_RGB_8, INTENT_PERCEPTUAL, 0));
    if (!transform)
        return nullptr;
    // The constructor is private, which std::make_unique cannot reach, hence the plain new.
    return std::unique_ptr<tColorTransform>(new tColorTransform(std::move(transform)));
}

std::unique_ptr<tColorTransform> tColorTransform::ToSrgb(const tChromaticity& c, tTransfer transfer) {
    // Leaves room for rounding in the file's numbers: a red x of 0.6390 still counts as 0.64,
    // while 0.68 does not.
    const auto near = [](float a, double b) {
        return std::abs(a - b) < 0.002;
    };
    const bool srgbPrimaries = near(c.redX, 0.64) && near(c.redY, 0.33) && near(c.greenX, 0.30) &&
                               near(c.greenY, 0.60) && near(c.blueX, 0.15) && near(c.blueY, 0.06) &&
                               near(c.whiteX, 0.3127) && near(c.whiteY, 0.3290);
    // Both must match. sRGB primaries with another transfer, or other primaries with the sRGB
    // curve, still need converting.
    if (srgbPrimaries && transfer == tTransfer::Srgb)
        return nullptr;
    silenceLittleCms();
    cmsToneCurve* curve = nullptr;
    switch (transfer) {
    case tTransfer::Srgb: {
        // Parametric type 4 takes g, a, b, c, d: (aX + b)^g from d upwards, cX below it. The two
        // pieces meet at d: 0.04045 / 12.92 and ((0.04045 + 0.055) / 1.055)^2.4 both give about
        // 0.0031.
        const double srgb[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
        curve = cmsBuildParametricToneCurve(nullptr, 4, srgb);
        break;
    }
    case tTransfer::Bt709: {
        // The same form with BT.709's constants; at 0.081 both pieces give about 0.018.
        const double bt709[5] = {1 / 0.45, 1 / 1.099, 0.099 / 1.099, 1 / 4.5, 0.081};
        curve = cmsBuildParametricToneCurve(nullptr, 4, bt709);
        break;
    }
    case tTransfer::Gamma22:
        curve = cmsBuildGamma(nullptr, 2.2);
        break;
    case tTransfer::Gamma28:
        curve = cmsBuildGamma(nullptr, 2.8);
        break;
    case tTransfer::Linear:
        curve = cmsBuildGamma(nullptr, 1.0);
        break;
    }
    if (!curve)
        return nullptr;
    const cmsCIExyY white{c.whiteX, c.whiteY, 1};
    const cmsCIExyYTRIPLE primaries{{c.redX, c.redY, 1}, {c.greenX, c.greenY, 1}, {c.blueX, c.blueY, 1}};
    // One curve serves all three channels. The profile keeps its own copies, so the curve is freed
    // once, right after the profile is made and before any return that would leak it.
    cmsToneCurve* curves[3] = {curve, curve, curve};
    const tProfile source(cmsCreateRGBProfile(&white, &primaries, curves));
    cmsFreeToneCurve(curve);
    const tProfile srgb(cmsCreate_sRGBProfile());
    if (!source || !srgb)
        return nullptr;
    tHandle transform(
        cmsCreateTransform(source.get(), TYPE_RGB_8, srgb.get(), TYPE_RGB_8, INTENT_PERCEPTUAL, 0));
    if (!transform)
        return nullptr;
    return std::unique_ptr<tColorTransform>(new tColorTransform(std::move(transform)));
}

std::unique_ptr<tColorTransform> tColorTransform::FromSrgb(QByteArrayView icc) {
    if (icc.isEmpty())
        return nullptr;
    silenceLittleCms();
    const tProfile target(cmsOpenProfileFromMem(icc.data(), cmsUInt32Number(icc.size())));
    // The null test has to come first, as the colour space is read from the open profile. Only RGB
    // will do, because the transform writes three bytes a pixel.
    if (!target || cmsGetColorSpace(target.get()) != cmsSigRgbData)
        return nullptr;
    const tProfile srgb(cmsCreate_sRGBProfile());
    if (!srgb)
        return nullptr;
    tHandle transform(
        cmsCreateTransform(srgb.get(), TYPE_RGB_8, target.get(), TYPE_RGB_8, INTENT_PERCEPTUAL, 0));
    if (!transform)
        return nullptr;
    return std::unique_ptr<tColorTransform>(new tColorTransform(std::move(transform)));
}

void tColorTransform::tDeleter::operator()(void* transform) const {
    cmsDeleteTransform(static_cast<cmsHTRANSFORM>(transform));
}

void tColorTransform::apply(const unsigned char* in, unsigned char* out, int pixels) const {
    // The count is in pixels, not bytes: 100 CMYK pixels read 400 bytes and write 300. It must not
    // be negative, since the cast would turn it into a huge count.
    cmsDoTransform(static_cast<cmsHTRANSFORM>(transform_.get()), in, out, cmsUInt32Number(pixels));
}

} // namespace TavoUnitGraphics
