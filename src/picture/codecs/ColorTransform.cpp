#include "picture/codecs/ColorTransform.h"

#include <lcms2.h>

#include <mutex>

namespace TavoUnitGraphics {

namespace {

// A damaged profile is the file's business, not the terminal's: Little CMS says nothing.
void silenceLittleCms() {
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
    return std::unique_ptr<tColorTransform>(new tColorTransform(std::move(transform)));
}

std::unique_ptr<tColorTransform> tColorTransform::FromSrgb(QByteArrayView icc) {
    if (icc.isEmpty())
        return nullptr;
    silenceLittleCms();
    const tProfile target(cmsOpenProfileFromMem(icc.data(), cmsUInt32Number(icc.size())));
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
    cmsDoTransform(static_cast<cmsHTRANSFORM>(transform_.get()), in, out, cmsUInt32Number(pixels));
}

} // namespace TavoUnitGraphics
