/*
 * Holds the one list of picture formats and answers lookups in it by format, save type, name,
 * extension or leading bytes. Lookups walk the list in order and return the first row that fits,
 * or null or Unknown when none does. Whatever concerns saving goes through the shorter list of
 * rows that have a writer, so formats that are only read stay out of the save dialog and the type
 * names. The dialogs' filter texts are built from the same rows.
 */
#include "picture/codecs/CodecTable.h"

#include "picture/codecs/bmp/BmpCodec.h"
#include "picture/codecs/gif/GifCodec.h"
#include "picture/codecs/heif/HeifCodec.h"
#include "picture/codecs/jpeg/JpegCodec.h"
#include "picture/codecs/jxl/JxlCodec.h"
#include "picture/codecs/png/PngCodec.h"
#include "picture/codecs/tiff/TiffCodec.h"
#include "picture/codecs/webp/WebpCodec.h"

#include <QFileInfo>

namespace TavoUnitGraphics {

namespace {

// The order is visible to the user in both dialogs and settles which row wins when two would
// match. The pointers lead to constants, so callers may keep them and never free them.
constinit const std::array<const tCodec*, 9> kCodecs{&kGifCodec,  &kJpegCodec, &kBmpCodec,
                                                     &kPngCodec,  &kWebpCodec, &kTiffCodec,
                                                     &kHeicCodec, &kAvifCodec, &kJxlCodec};

// "*.jpg;*.jpeg", or only the written one's.
QString Patterns(const tCodec& codec, bool all) {
    // An empty string marks an unused second slot and is skipped. With `all` false, a pattern is
    // added only while the list is still empty, which leaves just the first extension.
    QStringList patterns;
    for (const char* extension : codec.extensions)
        if (*extension && (all || patterns.isEmpty()))
            patterns << QStringLiteral("*.") + QLatin1String(extension);
    return patterns.join(QLatin1Char(';'));
}

// The filters' own spacing: three blanks between the kind and its patterns.
QString Filter(const tCodec& codec, bool all) {
    return QStringLiteral("%1   (%2)").arg(QLatin1String(codec.kind), Patterns(codec, all));
}

} // namespace

const std::array<const tCodec*, 9>& CodecTable() {
    return kCodecs;
}

const std::vector<const tCodec*>& WritableCodecs() {
    // Built once, on the first call, and unchanged afterwards, so the returned reference stays
    // valid.
    static const std::vector<const tCodec*> writable = [] {
        std::vector<const tCodec*> rows;
        for (const tCodec* codec : kCodecs)
            if (codec->write)
                rows.push_back(codec);
        return rows;
    }();
    return writable;
}

const tCodec* CodecOf(tPictureFormat format) {
    for (const tCodec* codec : kCodecs)
        if (codec->format == format)
            return codec;
    return nullptr;
}

const tCodec* CodecOfSaveType(std::uint8_t saveType) {
    for (const tCodec* codec : WritableCodecs())
        if (codec->saveType == saveType)
            return codec;
    return nullptr;
}

const tCodec* CodecNamed(QStringView name) {
    for (const tCodec* codec : kCodecs) {
        if (name.compare(QLatin1String(codec->typeName), Qt::CaseInsensitive) == 0)
            return codec;
        // A row's type name and extensions are both tried before the next row is looked at.
        // Without the test for an empty slot, an empty name would match the first row that has
        // one.
        for (const char* extension : codec->extensions)
            if (*extension && name.compare(QLatin1String(extension), Qt::CaseInsensitive) == 0)
                return codec;
    }
    return nullptr;
}

tPictureFormat FormatOfExtension(const QString& path) {
    // suffix() gives what follows the last dot, so "a.b.JPG" is looked up as "JPG". A name without
    // a dot gives an empty suffix, which the empty-slot test below keeps from matching.
    const QString suffix = QFileInfo(path).suffix();
    for (const tCodec* codec : kCodecs)
        for (const char* extension : codec->extensions)
            if (*extension && suffix.compare(QLatin1String(extension), Qt::CaseInsensitive) == 0)
                return codec->format;
    return tPictureFormat::Unknown;
}

tPictureFormat FormatOfSignature(QByteArrayView head) {
    // The first row to recognise the bytes decides. Each check judges for itself whether `head` is
    // long enough: BMP's wants at least 18 bytes.
    for (const tCodec* codec : kCodecs)
        if (codec->hasSignature(head))
            return codec->format;
    return tPictureFormat::Unknown;
}

QString SaveExtension(std::uint8_t saveType) {
    const tCodec* codec = CodecOfSaveType(saveType);
    return codec ? QStringLiteral(".") + QLatin1String(codec->extensions[0]) : QString();
}

QStringList OpenFilters() {
    QStringList all, filters;
    for (const tCodec* codec : kCodecs) {
        all << Patterns(*codec, true);
        filters << Filter(*codec, true);
    }
    // The combined entry can only be made after the loop has gathered every row's patterns, so it
    // is put in front at the end.
    filters.prepend(QStringLiteral("Graphics file (%1)").arg(all.join(QLatin1Char(';'))));
    return filters;
}

QStringList SaveFilters() {
    QStringList filters;
    for (const tCodec* codec : WritableCodecs())
        filters << Filter(*codec, false);
    return filters;
}

QString TypeNames() {
    QStringList names;
    for (const tCodec* codec : WritableCodecs())
        names << QLatin1String(codec->typeName);
    // takeLast needs a list that is not empty; BMP's row has a writer, so there is at least one
    // name.
    const QString last = names.takeLast();
    return names.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

} // namespace TavoUnitGraphics
