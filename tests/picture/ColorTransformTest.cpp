// Photos with an embedded ICC profile (Adobe RGB, Display P3) are read as sRGB; the reference
// is Little CMS's own transform of the same pixels, computed here from profiles made here.
#include "picture/codecs/ColorTransform.h"
#include "picture/PictureSource.h"

#include "support/Pictures.h"
#include "support/WebpFiles.h"

#include <QByteArray>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <jpeglib.h>
#include <lcms2.h>
#include <png.h>
#include <tiffio.h>
#include <zlib.h>

namespace {

using namespace TavoUnitGraphics;

// Lets a unique_ptr close a Little CMS profile handle, which is a plain void pointer, on each way
// out of a function.
struct ProfileCloser {
    void operator()(void* p) const { cmsCloseProfile(p); }
};
using Profile = std::unique_ptr<void, ProfileCloser>;

// Serializes in two passes: with a null buffer Little CMS only reports the size needed, and the
// second call fills a buffer of that size. The caller still owns the profile.
QByteArray saved(cmsHPROFILE profile) {
    cmsUInt32Number size = 0;
    EXPECT_TRUE(cmsSaveProfileToMem(profile, nullptr, &size));
    QByteArray bytes(qsizetype(size), '\0');
    EXPECT_TRUE(cmsSaveProfileToMem(profile, bytes.data(), &size));
    return bytes;
}

// Matrix-and-curves RGB profiles as cameras and phones embed them.
QByteArray rgbProfile(cmsCIExyYTRIPLE primaries, cmsToneCurve* curve) {
    cmsCIExyY d65;
    cmsWhitePointFromTemp(&d65, 6504);
    cmsToneCurve* curves[3] = {curve, curve, curve};
    const Profile profile(cmsCreateRGBProfile(&d65, &primaries, curves));
    // This function takes over the curve it is given, so callers pass a newly built one and must
    // not use it afterwards. Freeing it here is possible because the profile holds its own copies.
    cmsFreeToneCurve(curve);
    return saved(profile.get());
}

QByteArray adobeRgb() {
    return rgbProfile({{0.64, 0.33, 1}, {0.21, 0.71, 1}, {0.15, 0.06, 1}},
                      cmsBuildGamma(nullptr, 563.0 / 256));
}

QByteArray displayP3() {
    // The parameters g, a, b, c and d of a type 4 curve: (a*x + b)^g from d upwards and c*x below
    // it. The two parts meet at d: 0.04045 / 12.92 and ((0.04045 + 0.055) / 1.055)^2.4 both give
    // about 0.00313.
    const double srgbCurve[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    return rgbProfile({{0.680, 0.320, 1}, {0.265, 0.690, 1}, {0.150, 0.060, 1}},
                      cmsBuildParametricToneCurve(nullptr, 4, srgbCurve));
}

// A JPEG of the picture, with the profile in APP2 markers when one is given. The encoder is
// deterministic: with and without the profile, the same pixels come out.
QByteArray jpegOf(const QImage& rgb, const QByteArray& icc) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // With a null pointer and size 0, libjpeg allocates the output buffer itself and enlarges it
    // as needed; out and size are final only after jpeg_finish_compress.
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = JDIMENSION(rgb.width());
    cinfo.image_height = JDIMENSION(rgb.height());
    // Three bytes per pixel are taken from each line, so the image must be laid out as RGB888.
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // The profile markers have to come after jpeg_start_compress and before the first scan line.
    if (!icc.isEmpty())
        jpeg_write_icc_profile(&cinfo, reinterpret_cast<const JOCTET*>(icc.constData()),
                               unsigned(icc.size()));
    while (cinfo.next_scanline < cinfo.image_height) {
        // The cast is needed because libjpeg takes rows as non-const pointers; the compressor only
        // reads them.
        JSAMPROW row = const_cast<uchar*>(rgb.constScanLine(int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(size));
    // The buffer came from malloc inside libjpeg, so it is released with free, after its bytes
    // have been copied.
    std::free(out);
    return bytes;
}

// An uncompressed RGB TIFF, by libtiff, with the profile in its ICC tag when one is given.
QByteArray tiffOf(const QImage& rgb, const QByteArray& icc) {
    // libtiff writes to a real file here; the folder and the file vanish when the function
    // returns, after the bytes have been read back.
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("p.tif")));
    TIFF* tiff = TIFFOpen(path.constData(), "w");
    EXPECT_NE(tiff, nullptr);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, std::uint32_t(rgb.width()));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, std::uint32_t(rgb.height()));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 16);
    if (!icc.isEmpty())
        TIFFSetField(tiff, TIFFTAG_ICCPROFILE, std::uint32_t(icc.size()), icc.constData());
    for (int y = 0; y < rgb.height(); ++y)
        TIFFWriteScanline(tiff, const_cast<uchar*>(rgb.constScanLine(y)), std::uint32_t(y), 0);
    // Closing writes out the last strip and the directory, so the file can be read back only after
    // this.
    TIFFClose(tiff);
    QFile file(dir.filePath(QStringLiteral("p.tif")));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

QByteArray pngOf(const QImage& rgb, const QByteArray& icc) {
    QByteArray bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng hands over its output in pieces, and the callback appends each to bytes, reached
    // through the pointer registered here. No flush function is needed for memory.
    png_set_write_fn(
        png, &bytes,
        [](png_structp p, png_bytep data, png_size_t length) {
            static_cast<QByteArray*>(png_get_io_ptr(p))
                ->append(reinterpret_cast<const char*>(data), qsizetype(length));
        },
        nullptr);
    png_set_IHDR(png, info, png_uint_32(rgb.width()), png_uint_32(rgb.height()), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < rgb.height(); ++y)
        png_write_row(png, rgb.constScanLine(y));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    if (icc.isEmpty())
        return bytes;
    // The iCCP chunk goes in by hand after IHDR: libpng's writer refuses a damaged profile.
    uLongf packedSize = compressBound(uLong(icc.size()));
    // compressBound gives the worst case; compress then sets packedSize to the real length, and
    // the buffer is cut to it below.
    QByteArray packed(qsizetype(packedSize), '\0');
    EXPECT_EQ(compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                       reinterpret_cast<const Bytef*>(icc.constData()), uLong(icc.size())),
              Z_OK);
    packed.truncate(qsizetype(packedSize));
    // The chunk holds the profile name "camera", its terminating zero, a zero for the compression
    // method and the zlib stream. The four letters of the chunk type are put in front because the
    // checksum covers them too.
    const QByteArray body = QByteArray("iCCPcamera") + '\0' + '\0' + packed;
    const auto bigEndian = [](quint32 v) {
        const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        return QByteArray(b, 4);
    };
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()));
    // Offset 33 is the end of IHDR: 8 bytes of signature, then 4 of length, 4 of type, 13 of data
    // and 4 of checksum. The chunk must stand before the pixel data. Its length field leaves out
    // the type, hence the 4 subtracted: a packed profile of 500 bytes makes a body of 512 and a
    // length of 508.
    bytes.insert(33, bigEndian(quint32(body.size() - 4)) + body + bigEndian(quint32(crc)));
    return bytes;
}

QImage decoded(const QByteArray& bytes, tPictureFormat format) {
    const auto source = PictureSource::fromData(bytes, format);
    return DecodeWhole(*source);
}

// Little CMS's own conversion of the picture from the profile to sRGB.
QImage reference(const QImage& raw, const QByteArray& icc) {
    // The input must be three-byte RGB, since both ends of the transform are TYPE_RGB_8. An
    // unreadable profile gives no transform, so this suits only the profiles that are meant to
    // work.
    const Profile source(cmsOpenProfileFromMem(icc.constData(), cmsUInt32Number(icc.size())));
    const Profile srgb(cmsCreate_sRGBProfile());
    cmsHTRANSFORM transform =
        cmsCreateTransform(source.get(), TYPE_RGB_8, srgb.get(), TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
    EXPECT_NE(transform, nullptr);
    QImage out(raw.size(), QImage::Format_RGB888);
    // Converted line by line, because the lines of a QImage may end in padding that is not pixels.
    for (int y = 0; y < raw.height(); ++y)
        cmsDoTransform(transform, raw.constScanLine(y), out.scanLine(y), cmsUInt32Number(raw.width()));
    cmsDeleteTransform(transform);
    return out;
}

// Holds a function rather than the bytes, so the profile is built when its test runs. The name
// becomes the last part of the test's name.
struct ProfileCase {
    const char* name;
    QByteArray (*profile)();
    tPictureFormat format;
};

class EmbeddedProfiles : public ::testing::TestWithParam<ProfileCase> {};

// Encodes one photo twice, with and without the profile, and decodes both through the reader under
// test. The file without a profile supplies the untouched pixels, which Little CMS then converts
// itself as the yardstick.
TEST_P(EmbeddedProfiles, ConvertToSrgbAsLittleCmsDoes) {
    const ProfileCase& c = GetParam();
    const QByteArray icc = c.profile();
    const QImage photo = TestPictures::Photo(96, 64);
    // Makes a file of the case's format; an empty profile leaves the profile out and changes
    // nothing else.
    const auto file = [&](const QByteArray& profile) {
        switch (c.format) {
        case tPictureFormat::Jpeg:
            return jpegOf(photo, profile);
        case tPictureFormat::Heic: {
            // libheif's own encoder takes the profile from the PNG's iCCP chunk.
            QTemporaryDir dir;
            QFile png(dir.filePath(QStringLiteral("in.png")));
            EXPECT_TRUE(png.open(QIODevice::WriteOnly));
            png.write(pngOf(photo.convertToFormat(QImage::Format_RGB888), profile));
            // Closed before the encoder starts, so that the other process finds the whole file on
            // disk.
            png.close();
            const QString out = dir.filePath(QStringLiteral("out.heic"));
            EXPECT_EQ(
                TestPictures::Run(QStringLiteral("heif-enc"), {QStringLiteral("-q"), QStringLiteral("90"),
                                                               png.fileName(), QStringLiteral("-o"), out}),
                0);
            QFile heic(out);
            EXPECT_TRUE(heic.open(QIODevice::ReadOnly));
            return heic.readAll();
        }
        case tPictureFormat::Tiff:
            return tiffOf(photo.convertToFormat(QImage::Format_RGB888), profile);
        case tPictureFormat::Webp: {
            // libwebp's own tools: the pixels encoded without loss, the profile set by webpmux.
            const QByteArray plain = TestWebp::Cwebp(photo, {QStringLiteral("-lossless")});
            return profile.isEmpty() ? plain : TestWebp::WithChunk(plain, "icc", profile);
        }
        default:
            return pngOf(photo, profile);
        }
    };
    const QImage raw = decoded(file({}), c.format); // the same pixels, no profile: as they are
    const QImage converted = decoded(file(icc), c.format);
    // Converting the pixels must not alter the profile reported with the picture: it comes back
    // byte for byte.
    EXPECT_EQ(PictureSource::fromData(file(icc), c.format)->metadata().icc, icc);

    // Starting from the decoded pixels rather than from the photo keeps the losses of JPEG and
    // HEIC out of the comparison. A difference of 1 per channel is allowed for rounding.
    const QImage expected = reference(raw, icc);
    EXPECT_LE(TestPictures::LargestDifference(converted, expected), 1);
    // and the profile really moved the colours: a wide gamut's saturated pixels change a lot.
    EXPECT_GE(TestPictures::LargestDifference(converted, raw), 20);
}

INSTANTIATE_TEST_SUITE_P(Cases, EmbeddedProfiles,
                         ::testing::Values(ProfileCase{"AdobeRgbJpeg", adobeRgb, tPictureFormat::Jpeg},
                                           ProfileCase{"DisplayP3Jpeg", displayP3, tPictureFormat::Jpeg},
                                           ProfileCase{"AdobeRgbPng", adobeRgb, tPictureFormat::Png},
                                           ProfileCase{"DisplayP3Png", displayP3, tPictureFormat::Png},
                                           ProfileCase{"AdobeRgbWebp", adobeRgb, tPictureFormat::Webp},
                                           ProfileCase{"DisplayP3Tiff", displayP3, tPictureFormat::Tiff},
                                           ProfileCase{"DisplayP3Heic", displayP3, tPictureFormat::Heic}),
                         [](const auto& info) { return std::string(info.param.name); });

// Colours stated by primaries and a transfer (an AVIF's or HEIC's nclx box) convert as the
// profile made of them does; sRGB's own need nothing.
TEST(EmbeddedProfiles, PrimariesConvertAsTheirProfile) {
    // Drives the transform directly, without any file, and compares it with the Display P3 profile
    // built above from the same red, green and blue primaries. The last pair of numbers is the D65
    // white point.
    const QImage raw = TestPictures::Photo(96, 64).convertToFormat(QImage::Format_RGB888);
    const auto p3 = tColorTransform::ToSrgb(
        {0.680f, 0.320f, 0.265f, 0.690f, 0.150f, 0.060f, 0.3127f, 0.3290f}, tColorTransform::tTransfer::Srgb);
    ASSERT_NE(p3, nullptr);
    QImage converted(raw.size(), QImage::Format_RGB888);
    for (int y = 0; y < raw.height(); ++y)
        p3->apply(raw.constScanLine(y), converted.scanLine(y), raw.width());
    EXPECT_LE(TestPictures::LargestDifference(converted, reference(raw, displayP3())), 1);
    EXPECT_GE(TestPictures::LargestDifference(converted, raw), 20);
    // A null transform means that the pixels can stay as they are: these primaries and this
    // transfer are already those of sRGB.
    EXPECT_EQ(tColorTransform::ToSrgb({0.64f, 0.33f, 0.30f, 0.60f, 0.15f, 0.06f, 0.3127f, 0.3290f},
                                      tColorTransform::tTransfer::Srgb),
              nullptr);
    // The same primaries with another transfer curve still need converting, so the primaries alone
    // must not decide.
    EXPECT_NE(tColorTransform::ToSrgb({0.64f, 0.33f, 0.30f, 0.60f, 0.15f, 0.06f, 0.3127f, 0.3290f},
                                      tColorTransform::tTransfer::Bt709),
              nullptr);
}

// For a profile that cannot be used, the picture must still open and look just as if it had no
// profile. Exact equality can be asked because both files are encoded from the same pixels in the
// same way.
TEST(EmbeddedProfiles, ADamagedOrUnsuitableProfileIsIgnored) {
    const QImage photo = TestPictures::Photo(40, 30);
    QByteArray damaged = adobeRgb();
    // The replacement is as long as the signature, so only the signature is wrong and the rest
    // stays in place.
    damaged.replace(36, 4, "junk"); // the "acsp" signature
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
    const Profile grayProfile(cmsCreateGrayProfile(cmsD50_xyY(), gamma));
    cmsFreeToneCurve(gamma);
    const QByteArray gray = saved(grayProfile.get()); // readable, but not for RGB pixels
    const QByteArray garbage = "not a profile at all, just bytes where a profile should be";
    // The last case cuts the profile inside its 128-byte header.
    for (const QByteArray& icc : {damaged, gray, garbage, damaged.left(100)}) {
        EXPECT_EQ(decoded(jpegOf(photo, icc), tPictureFormat::Jpeg),
                  decoded(jpegOf(photo, {}), tPictureFormat::Jpeg));
        EXPECT_EQ(decoded(pngOf(photo, icc), tPictureFormat::Png),
                  decoded(pngOf(photo, {}), tPictureFormat::Png));
    }
}

} // namespace
