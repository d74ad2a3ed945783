// A JPEG's metadata markers read by the program's own processor instead of the library's saving:
// what is kept is copied once into its place, the rest is skipped as the source passes it.
#include "picture/metadata/KeptMarkers.h"
#include "picture/metadata/PhotoMetadata.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include <jerror.h>

namespace TavoUnitGraphics::JpegLibrary {

namespace {

// Each with the NUL of its literal; an ICC chunk's signature is followed by its number and the
// count of chunks.
constexpr char kExif[] = "Exif\0";
constexpr char kXmp[] = "http://ns.adobe.com/xap/1.0/";
constexpr char kIcc[] = "ICC_PROFILE";
constexpr qint64 kIccHead = qint64(sizeof kIcc) + 2;
constexpr qint64 kLongestHead = qint64(sizeof kXmp);

// count bytes of the marker from the source into `to`. The program's sources never suspend:
// they have bytes, or end the data with an end marker and a warning that ends the reading.
void readInto(j_decompress_ptr cinfo, JOCTET* to, qint64 count) {
    jpeg_source_mgr* src = cinfo->src;
    while (count > 0) {
        if (src->bytes_in_buffer == 0 && !(*src->fill_input_buffer)(cinfo))
            ERREXIT(cinfo, JERR_CANT_SUSPEND);
        const qint64 n = std::min(count, qint64(src->bytes_in_buffer));
        std::memcpy(to, src->next_input_byte, std::size_t(n));
        src->next_input_byte += n;
        src->bytes_in_buffer -= std::size_t(n);
        to += n;
        count -= n;
    }
}

bool startsWith(const JOCTET* head, qint64 headBytes, const char* signature, qint64 size) {
    return headBytes >= size && std::memcmp(head, signature, std::size_t(size)) == 0;
}

// Room for count more bytes at the end of `to`; none without the memory for them.
JOCTET* roomAtTheEnd(QByteArray& to, qint64 count) noexcept {
    try {
        const qsizetype old = to.size();
        to.resize(old + qsizetype(count));
        return reinterpret_cast<JOCTET*>(to.data()) + old;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

} // namespace

void KeptMarkers::attach(j_decompress_ptr cinfo, DecompressorHooks& hooks) {
    hooks.markers = this;
    cinfo->client_data = &hooks;
    for (const int marker : {JPEG_APP0 + 1, JPEG_APP0 + 2, JPEG_APP0 + 13})
        jpeg_set_marker_processor(cinfo, marker, onMarker);
}

// Called from inside the library: nothing may throw through it, and nothing with a destructor
// may be alive when an error jumps out of it (every local here is plain data).
boolean KeptMarkers::onMarker(j_decompress_ptr cinfo) {
    KeptMarkers& self = *static_cast<DecompressorHooks*>(cinfo->client_data)->markers;
    JOCTET lengthBytes[2];
    readInto(cinfo, lengthBytes, 2);
    // The length counts its own two bytes; a smaller one is a marker without data, as the
    // library's own reading takes it.
    const qint64 length = std::max<qint64>(0, (qint64(lengthBytes[0]) << 8 | lengthBytes[1]) - 2);
    JOCTET head[kLongestHead];
    const qint64 headBytes = std::min(length, kLongestHead);
    readInto(cinfo, head, headBytes);
    qint64 signature = 0;
    QByteArray* to = self.placeFor(cinfo->unread_marker, head, headBytes, length, signature);
    JOCTET* room = to ? roomAtTheEnd(*to, length - signature) : nullptr;
    if (!room) {
        if (to && cinfo->unread_marker == JPEG_APP0 + 2)
            self.iccBroken_ = true; // a chunk missing: no profile
        if (length > headBytes)
            (*cinfo->src->skip_input_data)(cinfo, long(length - headBytes));
        return TRUE;
    }
    std::memcpy(room, head + signature, std::size_t(headBytes - signature));
    readInto(cinfo, room + (headBytes - signature), length - headBytes);
    return TRUE;
}

// Where a marker's data after its signature goes, or nowhere; signature: its length.
QByteArray* KeptMarkers::placeFor(int marker, const JOCTET* head, qint64 headBytes, qint64 length,
                                  qint64& signature) {
    if (kept_)
        return nullptr;
    if (marker == JPEG_APP0 + 1) {
        if (exif_.isEmpty() && startsWith(head, headBytes, kExif, sizeof kExif)) {
            signature = sizeof kExif;
            return &exif_;
        }
        if (xmp_.isEmpty() && startsWith(head, headBytes, kXmp, sizeof kXmp)) {
            signature = sizeof kXmp;
            return &xmp_;
        }
        return nullptr;
    }
    if (marker == JPEG_APP0 + 13) {
        constexpr qint64 kPhotoshop = sizeof PhotoMetadata::kPhotoshopSignature;
        if (!startsWith(head, headBytes, PhotoMetadata::kPhotoshopSignature, kPhotoshop) ||
            resources_.size() + length > kPhotoshopBytes)
            return nullptr;
        signature = kPhotoshop;
        return &resources_;
    }
    // An ICC chunk, numbered 1 to the count every chunk gives alike, each number once; else the
    // profile is none.
    if (marker != JPEG_APP0 + 2 || iccBroken_ || length < kIccHead ||
        !startsWith(head, headBytes, kIcc, sizeof kIcc))
        return nullptr;
    const int number = head[sizeof kIcc], count = head[sizeof kIcc + 1];
    if (iccCount_ == 0)
        iccCount_ = count;
    if (count != iccCount_ || number == 0 || number > iccCount_ || iccSeen_[std::size_t(number)]) {
        iccBroken_ = true;
        icc_.assign(icc_.size(), QByteArray());
        return nullptr;
    }
    iccSeen_[std::size_t(number)] = true;
    signature = kIccHead;
    return &icc_[std::size_t(number)];
}

void KeptMarkers::keep(tPictureMetadata& metadata) {
    kept_ = true;
    metadata.exif = std::exchange(exif_, {});
    metadata.xmp = std::exchange(xmp_, {});
    if (!resources_.isEmpty())
        metadata.iptc = PhotoMetadata::IptcFromPhotoshop(std::exchange(resources_, {}));
    bool whole = !iccBroken_ && iccCount_ > 0;
    for (int number = 1; number <= iccCount_ && whole; ++number)
        whole = iccSeen_[std::size_t(number)];
    if (whole) {
        QByteArray profile;
        for (int number = 1; number <= iccCount_; ++number)
            profile += icc_[std::size_t(number)];
        metadata.icc = profile;
    }
    icc_.assign(icc_.size(), QByteArray());
}

} // namespace TavoUnitGraphics::JpegLibrary
