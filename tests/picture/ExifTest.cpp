// The EXIF reader and the copy made for a titled picture, over cameras' data in both byte
// orders and over data cut or bent anywhere.
#include "picture/Exif.h"

#include "support/ExifBuilder.h"

#include <gtest/gtest.h>

namespace {

using namespace TavoUnitGraphics;

// The same camera is built twice, differing only in byte order, so the text and the numeric
// orientation must read alike from both.
TEST(Exif, ReadsTheFactsInBothByteOrders) {
    for (const bool bigEndian : {false, true}) {
        TestExif::Camera camera;
        camera.bigEndian = bigEndian;
        const Exif::tFacts facts = Exif::ReadFacts(TestExif::Build(camera));
        EXPECT_EQ(facts.make, QStringLiteral("Canon")) << bigEndian;
        EXPECT_EQ(facts.model, QStringLiteral("Canon EOS 5D")) << bigEndian;
        EXPECT_EQ(facts.orientation, 6) << bigEndian;
        EXPECT_EQ(facts.dateTimeOriginal, QStringLiteral("2011:12:01 10:20:30")) << bigEndian;
    }
}

// Runs over byte order and the orientation's type, because together they decide which byte of the
// entry's four-byte value field holds the number.
TEST(Exif, TheUprightCopyHasOrientationOneAndNoThumbnail) {
    for (const auto& [bigEndian, asLong] :
         {std::pair{false, false}, {true, false}, {false, true}, {true, true}}) {
        SCOPED_TRACE(std::to_string(bigEndian) + (asLong ? " LONG" : " SHORT"));
        TestExif::Camera camera;
        camera.bigEndian = bigEndian;
        camera.orientationAsLong = asLong;
        // Makes sure the source really reads as 6, so that the 1 found in the copy is a change and
        // not the default.
        ASSERT_EQ(Exif::ReadFacts(TestExif::Build(camera)).orientation, 6);
        const QByteArray original = TestExif::Build(camera);
        const QByteArray copy = Exif::UprightCopy(original);
        // Equal length keeps the offsets inside the data valid, and the byte-by-byte comparison
        // below relies on it.
        ASSERT_EQ(copy.size(), original.size());
        const Exif::tFacts facts = Exif::ReadFacts(copy);
        EXPECT_EQ(facts.orientation, 1);
        EXPECT_EQ(facts.model, QStringLiteral("Canon EOS 5D"));
        EXPECT_EQ(facts.dateTimeOriginal, QStringLiteral("2011:12:01 10:20:30"));
        // IFD0's link to IFD1 (after its 4 entries) is zero now; it was not before.
        const qsizetype link = 8 + 2 + 4 * 12;
        // The link stands at byte 58: 8 of header, 2 of entry count and 4 entries of 12 bytes.
        EXPECT_NE(original.mid(link, 4), QByteArray(4, '\0'));
        EXPECT_EQ(copy.mid(link, 4), QByteArray(4, '\0'));
        // Nothing else changed but the orientation's value.
        int changed = 0;
        for (qsizetype i = 0; i < copy.size(); ++i)
            changed += copy[i] != original[i];
        // Four bytes at most for the link and one for the orientation: 6 and 1 differ only in
        // their low byte, whichever type and order store them.
        EXPECT_LE(changed, 4 + 1);
    }
}

// A damaged file may still give its real orientation or fall back to the default, so only the
// range 1 to 8 is required. The copies are made for the reads they cause, and their results are
// dropped.
TEST(Exif, DataCutOrBentAnywhereGivesDefaultsNeverAReadOutside) {
    const QByteArray whole = TestExif::Build({});
    for (qsizetype length = 0; length <= whole.size(); ++length) {
        const QByteArray cut = whole.left(length); // its own buffer: the sanitizer sees overreads
        const Exif::tFacts facts = Exif::ReadFacts(cut);
        EXPECT_GE(facts.orientation, 1);
        EXPECT_LE(facts.orientation, 8);
        (void)Exif::UprightCopy(cut);
    }
    // One byte at a time, so counts, types and offsets are all hit. In the top byte of a four-byte
    // offset, 0x7F points some 2 billion bytes on, and 0xFF would be negative if taken as signed.
    for (qsizetype at = 0; at < whole.size(); ++at)
        for (const char value : {'\0', '\x7f', '\xff'}) {
            QByteArray bent = whole;
            bent[at] = value;
            const Exif::tFacts facts = Exif::ReadFacts(bent);
            EXPECT_GE(facts.orientation, 1);
            EXPECT_LE(facts.orientation, 8);
            (void)Exif::UprightCopy(bent);
        }
    EXPECT_EQ(Exif::ReadFacts("not a TIFF at all").orientation, 1);
    EXPECT_TRUE(Exif::UprightCopy("MM\0*").isEmpty());
}

// XMP can hold the orientation as an attribute or as an element. In both, one digit replaces
// another and the text around it stays, including the spaces beside the 8 and the unrelated 6 in
// the next element.
TEST(Exif, TheXmpOrientationBecomesOne) {
    const QByteArray attribute = "<rdf:Description tiff:Orientation=\"6\" dc:format=\"image/jpeg\"/>";
    EXPECT_EQ(Exif::UprightXmp(attribute),
              "<rdf:Description tiff:Orientation=\"1\" dc:format=\"image/jpeg\"/>");
    const QByteArray element = "<tiff:Orientation> 8 </tiff:Orientation><x:y>6</x:y>";
    EXPECT_EQ(Exif::UprightXmp(element), "<tiff:Orientation> 1 </tiff:Orientation><x:y>6</x:y>");
    // The byte 0xFF is not valid UTF-8, so a round trip through decoded text would alter it and
    // fail the comparison.
    const QByteArray none = "<x:xmpmeta>\xff no orientation here</x:xmpmeta>";
    EXPECT_EQ(Exif::UprightXmp(none), none); // untouched, byte for byte
}

} // namespace
