// The metadata of a JPEG's APP1, APP2 and APP13 markers, as both readers keep it, over the
// sequences of markers files hold: what the library's own saving of every marker gave, taken by
// the rules the program always took it by.
#include "picture/metadata/KeptMarkers.h"

#include "picture/PictureSource.h"
#include "picture/lossless/BlockCopier.h"
#include "picture/metadata/PhotoMetadata.h"

#include "support/PictureFiles.h"
#include "support/Pictures.h"

#include <gtest/gtest.h>

#include <csetjmp>

#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace {

using namespace TavoUnitGraphics;

// The length field is big-endian and counts its own two bytes but not the marker code: 14 bytes of
// data give 16, written 00 10, and empty data gives 2. The data may therefore be 65533 bytes at
// most.
QByteArray jpegMarker(int code, const QByteArray& data) {
    const qsizetype length = data.size() + 2;
    return QByteArray(1, '\xFF') + char(code) + char(length >> 8) + char(length & 0xFF) + data;
}

// An APP2 marker holding one piece of a profile: the 12-byte name with its closing zero, the
// piece's number counted from 1, the number of pieces, then the data. The explicit 12 is needed,
// as the array would otherwise end before the zero.
QByteArray iccChunk(int number, int count, const QByteArray& part) {
    return jpegMarker(0xE2, QByteArray("ICC_PROFILE\0", 12) + char(number) + char(count) + part);
}

// The metadata as the library's own saving of every marker gives it, taken as the program always
// took it: the first EXIF and XMP with data, the Photoshop resources of the markers up to 1 MiB,
// the profile the library assembles.
tPictureMetadata savedByTheLibrary(const QByteArray& jpeg) {
    jpeg_decompress_struct info;
    // A file the library refuses fails the test instead of ending the program.
    struct Errors {
        // Must stay the first member: the error handler gets a pointer to this part and casts it
        // back to the whole struct to find the jump buffer.
        jpeg_error_mgr pub;
        std::jmp_buf jump;
    } err;
    info.err = jpeg_std_error(&err.pub);
    err.pub.emit_message = [](j_common_ptr, int) {
    }; // a bad profile's warning: no profile
    // libjpeg does not expect this handler to return, so it jumps back to the setjmp below.
    err.pub.error_exit = [](j_common_ptr cinfo) {
        std::longjmp(reinterpret_cast<Errors*>(cinfo->err)->jump, 1);
    };
    jpeg_create_decompress(&info);
    // Zero on the direct call, so reading goes on; a jump from the error handler comes back here
    // with 1 and ends in an empty result and a failed test.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        ADD_FAILURE() << "the library refused the file";
        return {};
    }
    // The library reads straight from these bytes without copying them, so the array must live
    // until the reading is done.
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(jpeg.constData()),
                 static_cast<unsigned long>(jpeg.size()));
    // Has to come before jpeg_read_header, which drops markers nobody asked to keep. The limit of
    // 0xFFFF is above the longest marker data, so nothing is cut.
    for (const int code : {JPEG_APP0 + 1, JPEG_APP0 + 2, JPEG_APP0 + 13})
        jpeg_save_markers(&info, code, 0xFFFF);
    // Reads up to the start of the picture data, which is enough for the markers; no pixels are
    // decoded.
    jpeg_read_header(&info, TRUE);
    tPictureMetadata found;
    QByteArray resources;
    // The lengths are given because the zeros belong to the names and would otherwise end them
    // early.
    const QByteArrayView exif("Exif\0\0", 6), xmp("http://ns.adobe.com/xap/1.0/\0", 29),
        photoshop("Photoshop 3.0\0", 14);
    for (jpeg_saved_marker_ptr m = info.marker_list; m; m = m->next) {
        const QByteArrayView data(reinterpret_cast<const char*>(m->data), qsizetype(m->data_length));
        // The marker's whole length, its 14-byte name included, is counted against the limit of
        // 1048576 bytes. A marker that would pass it is left out whole. In the case of 20 markers
        // with more than 60000 bytes each, 18 would already exceed it, so at most 17 are taken.
        if (m->marker == JPEG_APP0 + 13 && data.startsWith(photoshop) &&
            resources.size() + data.size() <= (1 << 20))
            resources += data.sliced(photoshop.size());
        // Emptiness is the test for "not found yet", so an EXIF marker with a name but no data
        // does not keep a later one from being taken.
        if (m->marker == JPEG_APP0 + 1 && found.exif.isEmpty() && data.startsWith(exif))
            found.exif = data.sliced(exif.size()).toByteArray();
        else if (m->marker == JPEG_APP0 + 1 && found.xmp.isEmpty() && data.startsWith(xmp))
            found.xmp = data.sliced(xmp.size()).toByteArray();
    }
    // Looked into only once all parts are joined, because a resource may begin in one marker and
    // end in the next.
    if (!resources.isEmpty())
        found.iptc = PhotoMetadata::IptcFromPhotoshop(resources);
    JOCTET* icc = nullptr;
    unsigned int size = 0;
    // Gives nothing when pieces are missing, repeated or disagree on their count. The profile it
    // does give is allocated with malloc and belongs to the caller, hence the free.
    if (jpeg_read_icc_profile(&info, &icc, &size) && icc) {
        found.icc = QByteArray(reinterpret_cast<const char*>(icc), qsizetype(size));
        std::free(icc);
    }
    jpeg_destroy_decompress(&info);
    return found;
}

TEST(KeptMarkers, BothReadersKeepWhatTheLibrarysOwnSavingOfTheMarkersGave) {
    const QByteArray exifA = QByteArray("Exif\0\0", 6) + "MM first",
                     exifB = QByteArray("Exif\0\0", 6) + "II second";
    const QByteArray xmpA = QByteArray("http://ns.adobe.com/xap/1.0/\0", 29) + "<first/>";
    const QByteArray xmpB = QByteArray("http://ns.adobe.com/xap/1.0/\0", 29) + "<second/>";
    const QByteArray resources = PhotoMetadata::PhotoshopFromIptc(QByteArray("\x1C\x02\x78\x00\x03Ice", 8));
    const QByteArray photoshop("Photoshop 3.0\0", 14);
    // The text has 24 characters, so cuts at 8 and 16 give three equal pieces.
    const QByteArray profile = "a profile of three parts";
    // The last field says whether a whole profile comes out of the markers; a case with damaged or
    // missing pieces expects none.
    const struct {
        const char* what;
        std::vector<QByteArray> markers;
        bool hasProfile;
    } cases[] = {
        {"one of each",
         {jpegMarker(0xE1, exifA), jpegMarker(0xE1, xmpA), iccChunk(1, 1, profile),
          jpegMarker(0xED, photoshop + resources)},
         true},
        {"a second of each, extended XMP, others",
         {jpegMarker(0xE1, exifA), jpegMarker(0xE1, "Something else"), jpegMarker(0xE1, exifB),
          jpegMarker(0xE1, xmpA), jpegMarker(0xE1, xmpB),
          jpegMarker(0xE1, QByteArray("http://ns.adobe.com/xmp/extension/\0", 35) + "<more/>"),
          jpegMarker(0xE2, QByteArray("MPF\0", 4))},
         false},
        {"an EXIF without data first",
         {jpegMarker(0xE1, QByteArray("Exif\0\0", 6)), jpegMarker(0xE1, exifB)},
         false},
        {"markers without data", {jpegMarker(0xE1, {}), jpegMarker(0xE2, {}), jpegMarker(0xED, {})}, false},
        {"the profile's chunks out of order",
         {iccChunk(3, 3, profile.mid(16)), iccChunk(1, 3, profile.left(8)),
          iccChunk(2, 3, profile.mid(8, 8))},
         true},
        {"a chunk twice",
         {iccChunk(1, 2, profile.left(8)), iccChunk(1, 2, profile.left(8)), iccChunk(2, 2, "x")},
         false},
        {"counts that differ", {iccChunk(1, 2, profile.left(8)), iccChunk(2, 3, profile.mid(8))}, false},
        {"a chunk missing", {iccChunk(1, 3, profile.left(8)), iccChunk(3, 3, profile.mid(8))}, false},
        {"a chunk numbered 0", {iccChunk(0, 1, profile)}, false},
        {"a chunk too short to be one, then one",
         {jpegMarker(0xE2, QByteArray("ICC_PROFILE\0\x01", 13)), iccChunk(1, 1, profile)},
         true},
        {"only empty chunks", {iccChunk(1, 1, {})}, false},
        {"resources across markers",
         {jpegMarker(0xED, photoshop + resources.left(5)), jpegMarker(0xED, photoshop + resources.mid(5, 9)),
          jpegMarker(0xED, photoshop + resources.mid(14))},
         false},
        {"resources past 1 MiB",
         std::vector<QByteArray>(20, jpegMarker(0xED, photoshop + resources + QByteArray(60000, '\0'))),
         false},
    };
    const QByteArray picture = TestPictures::BytesAs(TestPictures::Flat(16, 16), stJpeg);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The first two bytes are the marker that opens every JPEG. The case's markers go right
        // behind it, ahead of everything else the encoder wrote.
        QByteArray jpeg = picture.left(2);
        for (const QByteArray& marker : c.markers)
            jpeg += marker;
        jpeg += picture.mid(2);
        const tPictureMetadata expected = savedByTheLibrary(jpeg);
        // Checks the reference itself: if the library found no profile where one is due, two empty
        // results would otherwise agree below and pass.
        EXPECT_EQ(!expected.icc.isEmpty(), c.hasProfile);
        const auto source = PictureSource::fromData(jpeg, tPictureFormat::Jpeg);
        const tJpegBlocks lossless(jpeg);
        // The ordinary reader and the lossless one are held to the same reference, so they must
        // also agree with each other.
        for (const tPictureMetadata& found : {source->metadata(), lossless.metadata()}) {
            EXPECT_EQ(found.exif, expected.exif);
            EXPECT_EQ(found.xmp, expected.xmp);
            EXPECT_EQ(found.icc, expected.icc);
            EXPECT_EQ(found.iptc, expected.iptc);
        }
    }
}

} // namespace
