#include "picture/CodecTable.h"

#include "picture/Codecs.h"
#include "picture/PngWriter.h"
#include "picture/SaveType.h"

#include <QFileInfo>

namespace TavoUnitGraphics {

namespace {

bool IsGif(QByteArrayView head) {
    return head.startsWith("GIF87a") || head.startsWith("GIF89a");
}
bool IsJpeg(QByteArrayView head) {
    return head.startsWith("\xFF\xD8\xFF");
}
bool IsBmp(QByteArrayView head) {
    return head.startsWith("BM") && head.size() >= 18;
}
bool IsPng(QByteArrayView head) {
    return head.startsWith("\x89PNG\r\n\x1A\n");
}

void WriteGif(tRowFeed& rows, const tImageParams&, QIODevice& out, const tPictureMetadata&) {
    // The transparency switch reaches the writer after the picture and so never applies: the
    // file has no transparent colour.
    Codecs::WriteGif(rows, out);
}
void WriteJpeg(tRowFeed& rows, const tImageParams& params, QIODevice& out, const tPictureMetadata& keep) {
    Codecs::WriteJpeg(rows, params.JPG_Quality, out, keep);
}
void WriteBmp(tRowFeed& rows, const tImageParams&, QIODevice& out, const tPictureMetadata&) {
    Codecs::WriteBmp(rows, out);
}
void WritePng(tRowFeed& rows, const tImageParams& params, QIODevice& out, const tPictureMetadata& keep) {
    Codecs::WritePng(rows, params.PNG_Level, out, keep);
}

int OneRow(int) {
    return 1; // GIF copies each row into its own bitmap as it comes; JPEG takes one at a time
}

// clang-format off
const std::array<tCodec, 4> kCodecs{{
    // format                saveType name    names            signature open              write      rows held               longest side  metadata
    {tPictureFormat::Gif,  stGif,  "GIF",  {"gif", ""},     IsGif,  Codecs::OpenGif,  WriteGif,  OneRow,                 65535,      false}, // 16-bit sides
    {tPictureFormat::Jpeg, stJpeg, "JPEG", {"jpg", "jpeg"}, IsJpeg, Codecs::OpenJpeg, WriteJpeg, OneRow,                 65500,      true},  // the library's largest
    {tPictureFormat::Bmp,  stBmp,  "BMP",  {"bmp", ""},     IsBmp,  Codecs::OpenBmp,  WriteBmp,  Codecs::BmpRowsInFlight, 0x7FFFFFFF, false},
    {tPictureFormat::Png,  stPng,  "PNG",  {"png", ""},     IsPng,  Codecs::OpenPng,  WritePng,  PngRowsInFlight,        0x7FFFFFFF, true},
}};
// clang-format on

} // namespace

const std::array<tCodec, 4>& CodecTable() {
    return kCodecs;
}

const tCodec* CodecOf(tPictureFormat format) {
    for (const tCodec& codec : kCodecs)
        if (codec.format == format)
            return &codec;
    return nullptr;
}

const tCodec* CodecOfSaveType(std::uint8_t saveType) {
    for (const tCodec& codec : kCodecs)
        if (codec.saveType == saveType)
            return &codec;
    return nullptr;
}

const tCodec* CodecNamed(QStringView name) {
    for (const tCodec& codec : kCodecs)
        for (const char* known : codec.names)
            if (*known && name.compare(QLatin1String(known), Qt::CaseInsensitive) == 0)
                return &codec;
    return nullptr;
}

tPictureFormat FormatOfExtension(const QString& path) {
    const tCodec* codec = CodecNamed(QFileInfo(path).suffix());
    return codec ? codec->format : tPictureFormat::Unknown;
}

tPictureFormat FormatOfSignature(QByteArrayView head) {
    for (const tCodec& codec : kCodecs)
        if (codec.hasSignature(head))
            return codec.format;
    return tPictureFormat::Unknown;
}

} // namespace TavoUnitGraphics
