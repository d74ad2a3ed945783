#pragma once

// Both JPEG readers' metadata: the ordinary decoder's and that of the one that copies the
// picture's blocks.
#include "picture/PictureSource.h"

#include <QByteArray>

#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace TavoUnitGraphics::JpegLibrary {

class KeptMarkers;

// What a decompressor's client_data points to: the program's state that its callbacks, called
// from inside the library, reach.
struct DecompressorHooks {
    KeptMarkers* markers = nullptr;
    void* reader = nullptr; // the state of a reader's own callbacks (the lossless reader's memory)
};

// The metadata of a file's APP1, APP2 and APP13 markers, taken as the library comes to them: the
// first EXIF and the first XMP block (APP1), the ICC profile's numbered chunks (APP2) and the
// Photoshop resources (APP13) up to kPhotoshopBytes, each copied once into memory of its own.
// Every other such marker (a second EXIF, extended XMP, anything else) is passed over unread:
// the library's own saving held every one, and a file of thousands of them took its size again
// in memory.
class KeptMarkers {
public:
    // A long IPTC block spans a few markers; a file of thousands of them is not kept whole.
    static constexpr qint64 kPhotoshopBytes = qint64(1) << 20;

    // Before the header is read: the markers go here. hooks becomes the decompressor's
    // client_data, and must live as long as it reads.
    void attach(j_decompress_ptr cinfo, DecompressorHooks& hooks);

    // After it: the EXIF, the XMP, the ICC profile (where every chunk came once, as the library
    // assembles it) and the IPTC datasets among the Photoshop resources, taken out of here.
    void keep(tPictureMetadata& metadata);

private:
    static boolean onMarker(j_decompress_ptr cinfo);
    QByteArray* placeFor(int marker, const JOCTET* head, qint64 headBytes, qint64 length, qint64& signature);

    QByteArray exif_, xmp_, resources_;
    // The ICC chunks by number (1 to count): at most 255 of 65519 bytes, under 16 MiB.
    std::vector<QByteArray> icc_ = std::vector<QByteArray>(256);
    std::vector<bool> iccSeen_ = std::vector<bool>(256);
    int iccCount_ = 0;
    bool iccBroken_ = false; // chunks numbered inconsistently: no profile, as the library decides
    // Taken out by keep(): the markers after the header (between scans, before the end) are
    // passed over unread like the others.
    bool kept_ = false;
};

} // namespace TavoUnitGraphics::JpegLibrary
