// libFuzzer entry for the photo metadata: the first byte says which block the rest is (EXIF,
// XMP, IPTC datasets, Photoshop resources or a PNG's IPTC text) and whether GPS is left out; the
// facts are read and the copy for a titled picture is made, as a save with --keep-metadata does.
#include "picture/metadata/PhotoMetadata.h"

#include <cstdint>

using namespace TavoUnitGraphics;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const QByteArray block(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    tPictureMetadata found;
    switch (data[0] % 5) {
    case 0:
        found.exif = block;
        break;
    case 1:
        found.xmp = block;
        break;
    case 2:
        found.iptc = block;
        break;
    case 3:
        found.iptc = PhotoMetadata::IptcFromPhotoshop(block);
        break;
    default:
        found.iptc = PhotoMetadata::IptcFromRawProfile(block);
        break;
    }
    (void)PhotoMetadata::ReadFacts(found);
    const auto gps = data[0] & 0x80 ? PhotoMetadata::tGps::Strip : PhotoMetadata::tGps::Keep;
    const tPictureMetadata copy = PhotoMetadata::UprightCopy(found, QSize(640, 480), gps);
    // What the writers put in the file is read back as the next load would.
    (void)PhotoMetadata::ReadFacts(copy);
    (void)PhotoMetadata::IptcFromPhotoshop(PhotoMetadata::PhotoshopFromIptc(copy.iptc));
    (void)PhotoMetadata::IptcFromRawProfile(PhotoMetadata::RawProfileFromIptc(copy.iptc));
    return 0;
}
