// The photo's facts and the copy made for a titled picture, over cameras' data in both byte
// orders, over XMP and IPTC, and over blocks cut or bent anywhere; what reading them costs, and
// that a title that shows none of them never reads them.
#include "picture/metadata/PhotoMetadata.h"

#include "app/TitleTool.h"

#include "support/ExifBuilder.h"
#include "support/PictureFiles.h"
#include "support/Pictures.h"
#include "support/ResourceLimits.h"
#include "support/TempFolder.h"

#include <QProcess>
#include <QRegularExpression>

#include <exiv2/exiv2.hpp>

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace {

using namespace TavoUnitGraphics;
namespace Meta = TavoUnitGraphics::PhotoMetadata;

// Wraps a camera's EXIF as the only block, so a fact found in it can have come from nowhere else.
// The blocks stand in the order EXIF, XMP, ICC, IPTC throughout these tests.
tPictureMetadata exifOnly(const TestExif::Camera& camera) {
    return {TestExif::Build(camera), {}, {}, {}};
}

// The values differ from the test camera's on purpose: orientation 8 here against 6 in the EXIF,
// another lens, other names. A result therefore shows which block it was taken from. The
// description has only a Russian entry and the creators are two, for the rules on choosing one
// text out of several.
const QByteArray kXmp =
    "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
    "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
    "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description rdf:about=\"\" "
    "xmlns:tiff=\"http://ns.adobe.com/tiff/1.0/\" xmlns:exif=\"http://ns.adobe.com/exif/1.0/\" "
    "xmlns:aux=\"http://ns.adobe.com/exif/1.0/aux/\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
    "tiff:Orientation=\"8\" exif:PixelXDimension=\"96\" exif:GPSLatitude=\"55,45.0N\" "
    "aux:Lens=\"XF23mmF2 R WR\">"
    "<dc:creator><rdf:Seq><rdf:li>Anna</rdf:li><rdf:li>Boris</rdf:li></rdf:Seq></dc:creator>"
    "<dc:rights><rdf:Alt><rdf:li xml:lang=\"x-default\">CC BY 4.0</rdf:li></rdf:Alt></dc:rights>"
    "<dc:description><rdf:Alt><rdf:li xml:lang=\"ru\">Лёд на Неве</rdf:li></rdf:Alt></dc:description>"
    "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">Neva</rdf:li></rdf:Alt></dc:title>"
    "</rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end=\"w\"?>";

// What exiv2 finds in a block, as "key=value" (for the copies the program makes).
Exiv2::ExifData exifIn(const QByteArray& tiff) {
    // Decodes with the library directly rather than through ReadFacts, so the copies are judged by
    // something other than the code under test.
    Exiv2::ExifData data;
    Exiv2::ExifParser::decode(data, reinterpret_cast<const Exiv2::byte*>(tiff.constData()),
                              std::uint32_t(tiff.size()));
    return data;
}

// Gives a tag's value as text. A missing tag yields "(none)", which keeps it apart from a tag that
// is present but empty, and spares the callers a dereference of end().
std::string valueOf(const Exiv2::ExifData& data, const char* key) {
    const auto it = data.findKey(Exiv2::ExifKey(key));
    return it == data.end() ? std::string("(none)") : it->toString();
}

// The same camera is built in each byte order and must give identical facts: a value read in the
// wrong order would change, an orientation of 6 stored as a SHORT becoming 1536. The raw value 6
// is expected here; turning it into 1 is the work of the upright copy.
TEST(PhotoMetadata, ReadsEveryFactInBothByteOrders) {
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        TestExif::Camera camera;
        camera.bigEndian = bigEndian;
        const Meta::tFacts facts = Meta::ReadFacts(exifOnly(camera));
        EXPECT_EQ(facts.make, QStringLiteral("Canon"));
        EXPECT_EQ(facts.model, QStringLiteral("Canon EOS 5D"));
        EXPECT_EQ(facts.orientation, 6);
        EXPECT_EQ(facts.dateTimeOriginal, QStringLiteral("2011:12:01 10:20:30"));
        EXPECT_EQ(facts.exposure, QStringLiteral("1/250 s"));
        EXPECT_EQ(facts.aperture, QStringLiteral("f/2.8"));
        EXPECT_EQ(facts.iso, QStringLiteral("400"));
        EXPECT_EQ(facts.focal, QStringLiteral("50 mm"));
        EXPECT_EQ(facts.lens, QStringLiteral("EF50mm f/1.8 II"));
        EXPECT_EQ(facts.artist, QStringLiteral("Anna Petrova"));
        EXPECT_EQ(facts.copyright, QStringLiteral("(c) Anna Petrova"));
        // The test camera's EXIF yields no caption; the fact stays empty rather than borrowing
        // another text.
        EXPECT_EQ(facts.caption, QString());
    }
    // The shortcut that reads the orientation alone has to agree with the full reading.
    EXPECT_EQ(Meta::Orientation(TestExif::Build({})), 6);
}

// Each row holds three fractions as a camera stores them and the texts they become. An exposure of
// 10/2500 is reduced to 1/250 s; 1/4 stays a fraction while 1/2 is written 0.5 s, so the change of
// form lies between those two. An aperture of 80/10 or 8/1 is a matter of value, not of spelling:
// 8/1 gives f/8 without a decimal, 28/10 gives f/2.8.
TEST(PhotoMetadata, NumbersAreWrittenAsPhotographersReadThem) {
    const struct {
        TestExif::Rational exposure, fNumber, focal;
        const char *exposureText, *apertureText, *focalText;
    } cases[] = {
        {{1, 250}, {28, 10}, {50, 1}, "1/250 s", "f/2.8", "50 mm"},
        {{10, 2500}, {8, 1}, {42, 10}, "1/250 s", "f/8", "4.2 mm"},
        {{1, 4}, {56, 10}, {1200, 10}, "1/4 s", "f/5.6", "120 mm"},
        {{1, 2}, {11, 1}, {35, 1}, "0.5 s", "f/11", "35 mm"},
        {{30, 1}, {14, 10}, {24, 1}, "30 s", "f/1.4", "24 mm"},
        {{0, 1}, {0, 1}, {0, 1}, "", "", ""}, // unknown, as some cameras write it
        {{1, 0}, {1, 0}, {1, 0}, "", "", ""}, // nothing to divide by
    };
    for (const auto& c : cases) {
        TestExif::Camera camera;
        camera.exposure = c.exposure;
        camera.fNumber = c.fNumber;
        camera.focal = c.focal;
        // Only the three fractions vary; the rest of the camera keeps its defaults, so a failing
        // row points at the formatting.
        const Meta::tFacts facts = Meta::ReadFacts(exifOnly(camera));
        EXPECT_EQ(facts.exposure, QString::fromUtf8(c.exposureText)) << c.exposureText;
        EXPECT_EQ(facts.aperture, QString::fromUtf8(c.apertureText)) << c.apertureText;
        EXPECT_EQ(facts.focal, QString::fromUtf8(c.focalText)) << c.focalText;
    }
}

TEST(PhotoMetadata, XmpAndIptcTellWhatTheExifDoesNot) {
    TestExif::Camera bare;
    bare.lens.clear();
    bare.artist.clear();
    bare.copyright.clear();
    // The XMP fills the emptied fields, while the model, which the EXIF still has, must keep
    // coming from there.
    tPictureMetadata found{TestExif::Build(bare), kXmp, {}, {}};
    Meta::tFacts facts = Meta::ReadFacts(found);
    EXPECT_EQ(facts.lens, QStringLiteral("XF23mmF2 R WR"));
    EXPECT_EQ(facts.artist, QStringLiteral("Anna")); // the first of the creators
    EXPECT_EQ(facts.copyright, QStringLiteral("CC BY 4.0"));
    EXPECT_EQ(facts.caption, QStringLiteral("Лёд на Неве")); // no x-default: the language there is
    EXPECT_EQ(facts.model, QStringLiteral("Canon EOS 5D"));

    // The IPTC caption goes before the XMP's; the EXIF's artist before the others.
    found.iptc = TestExif::BuildIptc("Ice on the Neva", "Boris Byline");
    // Now three blocks name an artist: Anna Petrova in the EXIF, Anna in the XMP and Boris Byline
    // in the IPTC. Two hold a caption, the XMP and the IPTC.
    found.exif = TestExif::Build({});
    facts = Meta::ReadFacts(found);
    EXPECT_EQ(facts.caption, QStringLiteral("Ice on the Neva"));
    EXPECT_EQ(facts.artist, QStringLiteral("Anna Petrova"));

    // The byline stands in when nothing else names the artist.
    facts = Meta::ReadFacts({{}, {}, {}, TestExif::BuildIptc({}, "Boris Byline")});
    EXPECT_EQ(facts.artist, QStringLiteral("Boris Byline"));
    // With no EXIF and no XMP there is no orientation to read, and the default is 1, upright.
    EXPECT_EQ(facts.orientation, 1);
}

// Runs through four combinations, two byte orders by two widths of the orientation entry. A LONG
// of 6 and a SHORT of 6 put their bytes in different places of the entry's value field, so
// overwriting the number in place has to know both the type and the order.
TEST(PhotoMetadata, TheUprightCopyHasOrientationOneTheWrittenSizeAndNoThumbnail) {
    for (const auto& [bigEndian, asLong] :
         {std::pair{false, false}, {true, false}, {false, true}, {true, true}}) {
        SCOPED_TRACE(std::to_string(bigEndian) + (asLong ? " LONG" : " SHORT"));
        TestExif::Camera camera;
        camera.bigEndian = bigEndian;
        camera.orientationAsLong = asLong;
        const tPictureMetadata found{TestExif::Build(camera), kXmp, {}, TestExif::BuildIptc("Ice")};
        // These two conditions are asserted first because the later checks mean something only if
        // the source really was turned and really carried the thumbnail.
        ASSERT_EQ(Meta::ReadFacts(found).orientation, 6);
        ASSERT_TRUE(found.exif.contains(TestExif::kThumbnailBytes));

        // The size given is that of the picture as it is written, and it differs from the
        // dimensions in the source, so a value merely carried over would show.
        const tPictureMetadata copy = Meta::UprightCopy(found, QSize(64, 120), Meta::tGps::Keep);
        EXPECT_TRUE(copy.icc.isEmpty());
        EXPECT_EQ(copy.exif.left(2), bigEndian ? QByteArray("MM") : QByteArray("II"))
            << "the byte order is kept";
        // Searches the raw bytes, since dropping only the entries that point to the thumbnail
        // would leave its data in the block, unseen by a decoder.
        EXPECT_FALSE(copy.exif.contains(TestExif::kThumbnailBytes))
            << "the thumbnail's bytes are still there";
        const Exiv2::ExifData exif = exifIn(copy.exif);
        EXPECT_EQ(valueOf(exif, "Exif.Image.Orientation"), "1");
        const auto orientation = exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
        ASSERT_NE(orientation, exif.end());
        // The entry ends up as a SHORT even when the source stored it as a LONG.
        EXPECT_EQ(orientation->typeId(), Exiv2::unsignedShort);
        EXPECT_EQ(valueOf(exif, "Exif.Thumbnail.JPEGInterchangeFormat"), "(none)");
        EXPECT_EQ(valueOf(exif, "Exif.Photo.PixelXDimension"), "64");
        EXPECT_EQ(valueOf(exif, "Exif.Photo.PixelYDimension"), "120");
        // With Keep the position stays, in the EXIF here and in the XMP further down.
        EXPECT_EQ(valueOf(exif, "Exif.GPSInfo.GPSLatitudeRef"), "N");

        // Reads the finished copy back through the ordinary path: the facts other than the
        // orientation must survive the rebuilding of the block, and the IPTC caption must have
        // travelled along.
        const Meta::tFacts facts = Meta::ReadFacts(copy);
        EXPECT_EQ(facts.orientation, 1);
        EXPECT_EQ(facts.model, QStringLiteral("Canon EOS 5D"));
        EXPECT_EQ(facts.dateTimeOriginal, QStringLiteral("2011:12:01 10:20:30"));
        EXPECT_EQ(facts.exposure, QStringLiteral("1/250 s"));
        EXPECT_EQ(facts.caption, QStringLiteral("Ice"));
        EXPECT_TRUE(copy.xmp.contains("GPSLatitude"));
        // The XMP came with orientation 8 and a width of 96. Both must follow the new picture, or
        // a reader that prefers XMP would turn an already upright picture again.
        EXPECT_TRUE(copy.xmp.contains("Orientation=\"1\"")) << copy.xmp.toStdString();
        EXPECT_TRUE(copy.xmp.contains("PixelXDimension=\"64\"")) << copy.xmp.toStdString();
    }
}

// The position can sit in two blocks at once, so both are searched. Neighbouring facts such as the
// model, the focal length and the lens are checked too, because removing a directory shifts the
// data that follows it.
TEST(PhotoMetadata, StripGpsLeavesOutWhereThePictureWasTakenAndNothingElse) {
    const tPictureMetadata found{TestExif::Build({}), kXmp, {}, {}};
    const tPictureMetadata copy = Meta::UprightCopy(found, QSize(96, 64), Meta::tGps::Strip);
    const Exiv2::ExifData exif = exifIn(copy.exif);
    // Looks at the group of every entry instead of asking for known keys, so a GPS tag nobody
    // thought of is found as well.
    for (const auto& datum : exif)
        EXPECT_NE(datum.groupName(), "GPSInfo") << datum.key();
    // The pointer in IFD0 has to go together with the directory it leads to, or it would point at
    // other data.
    EXPECT_EQ(valueOf(exif, "Exif.Image.GPSTag"), "(none)");
    EXPECT_EQ(valueOf(exif, "Exif.Image.Model"), "Canon EOS 5D");
    EXPECT_EQ(valueOf(exif, "Exif.Photo.FocalLength"), "50/1");
    EXPECT_FALSE(copy.xmp.contains("GPS")) << copy.xmp.toStdString();
    EXPECT_TRUE(copy.xmp.contains("XF23mmF2 R WR"));

    // A picture without GPS loses nothing.
    TestExif::Camera noGps;
    noGps.gps = false;
    const QByteArray kept = Meta::UprightCopy(exifOnly(noGps), QSize(1, 1), Meta::tGps::Keep).exif;
    // Asserted because two empty copies would compare equal and prove nothing.
    ASSERT_FALSE(kept.isEmpty());
    // Without GPS data the two modes must agree byte for byte.
    EXPECT_EQ(Meta::UprightCopy(exifOnly(noGps), QSize(1, 1), Meta::tGps::Strip).exif, kept);
}

// Covers the unusual ways an orientation can be stored, duplicated in the EXIF or held as a
// collection in the XMP. Whatever the form, a reader of the copy must find a single 1.
TEST(PhotoMetadata, EveryFormOfAnOrientationBecomesOneUpright) {
    // Twice in IFD0, as damaged files have it: one entry of 1 is left, none of 6.
    TestExif::Camera twice;
    twice.orientationTwice = true;
    const Exiv2::ExifData exif =
        exifIn(Meta::UprightCopy(exifOnly(twice), QSize(9, 9), Meta::tGps::Keep).exif);
    int orientations = 0;
    // The entries are counted by walking the whole block, since findKey stops at the first match
    // and would hide a second one with 6.
    for (const auto& datum : exif)
        if (datum.key() == "Exif.Image.Orientation") {
            ++orientations;
            EXPECT_EQ(datum.toLong(0), 1);
        }
    EXPECT_EQ(orientations, 1);

    // In XMP as a plain value, as a list and as a set of languages: a plain 1 each time.
    const auto xmpWith = [](const QByteArray& orientation) {
        return "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
               "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description rdf:about=\"\" "
               "xmlns:tiff=\"http://ns.adobe.com/tiff/1.0/\">" +
               orientation + "</rdf:Description></rdf:RDF></x:xmpmeta>";
    };
    for (const QByteArray& form :
         {QByteArray("<tiff:Orientation>6</tiff:Orientation>"),
          QByteArray("<tiff:Orientation><rdf:Seq><rdf:li>6</rdf:li></rdf:Seq></tiff:Orientation>"),
          QByteArray("<tiff:Orientation><rdf:Alt><rdf:li xml:lang=\"x-default\">6</rdf:li><rdf:li "
                     "xml:lang=\"de\">6</rdf:li></rdf:Alt></tiff:Orientation>")}) {
        // The packet is the only block given, so the orientation is corrected in the XMP even when
        // there is no EXIF to go with it.
        const QByteArray copy =
            Meta::UprightCopy({{}, xmpWith(form), {}, {}}, QSize(9, 9), Meta::tGps::Keep).xmp;
        Exiv2::XmpData xmp;
        // The decoder returns 0 on success; anything else means that the copy is not a packet that
        // can be read again.
        ASSERT_EQ(Exiv2::XmpParser::decode(xmp, copy.toStdString()), 0) << copy.toStdString();
        const auto it = xmp.findKey(Exiv2::XmpKey("Xmp.tiff.Orientation"));
        ASSERT_NE(it, xmp.end()) << form.toStdString();
        // A list or a set of languages keeps its item count, so a count of 1 together with the
        // text "1" shows that no second item is left. In the last form the source had two.
        EXPECT_EQ(it->count(), 1) << copy.toStdString();
        EXPECT_EQ(it->toString(), "1") << copy.toStdString();
        // Catches an old value left behind in element form under some other node.
        EXPECT_FALSE(copy.contains(">6<")) << copy.toStdString();
    }
}

// The library keeps its table of prefixes and namespaces for the whole process, so what one packet
// declares can reach the next. The order of calls is the test: the odd packet is copied and read
// first, and only then is the ordinary one copied.
TEST(PhotoMetadata, APacketThatRenamesAKnownPrefixBendsNoLaterFile) {
    // The first file gives tiff: an address of its own; the next file's tiff: is the real one.
    const QByteArray hostile =
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
        "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
        "<rdf:Description rdf:about=\"\" xmlns:tiff=\"http://evil.example/t/\" tiff:Orientation=\"3\"/>"
        "</rdf:RDF></x:xmpmeta>";
    (void)Meta::UprightCopy({{}, hostile, {}, {}}, QSize(9, 9), Meta::tGps::Keep);
    (void)Meta::ReadFacts({{}, hostile, {}, {}});
    const QByteArray copy = Meta::UprightCopy({{}, kXmp, {}, {}}, QSize(9, 9), Meta::tGps::Keep).xmp;
    EXPECT_TRUE(copy.contains("xmlns:tiff=\"http://ns.adobe.com/tiff/1.0/\"")) << copy.toStdString();
    EXPECT_FALSE(copy.contains("evil.example")) << copy.toStdString();
}

// IPTC is stored as Photoshop resources in some formats and as a hexadecimal text profile in
// others. Each pair of functions must give back the same bytes, including the non-ASCII caption.
TEST(PhotoMetadata, IptcTravelsInBothContainers) {
    const QByteArray iptc = TestExif::BuildIptc("Лёд на Неве", "Anna");
    const QByteArray resources = Meta::PhotoshopFromIptc(iptc);
    // A resource starts with the signature 8BIM and a two-byte number; 0x0404 is the one for IPTC.
    ASSERT_TRUE(resources.startsWith("8BIM\x04\x04")) << resources.toHex().toStdString();
    EXPECT_EQ(Meta::IptcFromPhotoshop(resources), iptc);

    const QByteArray text = Meta::RawProfileFromIptc(iptc);
    EXPECT_TRUE(text.startsWith("\niptc\n")) << text.toStdString();
    EXPECT_EQ(Meta::IptcFromRawProfile(text), iptc);
    // Some writers put the Photoshop resources in the text whole.
    EXPECT_EQ(Meta::IptcFromRawProfile(Meta::RawProfileFromIptc(resources)), iptc);

    // In turn: nothing at all, a name without a length, a length far beyond the data, digits that
    // are not hexadecimal, and a negative length. Each must give an empty result, not a partial
    // block or a huge allocation.
    for (const QByteArray& bad :
         {QByteArray(), QByteArray("\niptc\n"), QByteArray("\niptc\n  99999999\n1c02"),
          QByteArray("\niptc\n 4\n1c0zz278"), QByteArray("\niptc\n -4\n1c02")})
        EXPECT_TRUE(Meta::IptcFromRawProfile(bad).isEmpty()) << bad.toStdString();
}

// Every prefix of each block, and each block with one byte bent to 0, 0x7F or 0xFF: the facts
// are defaults or what the data says, the copies are blocks or nothing, and nothing is read
// outside the data (each piece has its own buffer, so the sanitizers see an overread).
TEST(PhotoMetadata, BlocksCutOrBentAnywhereGiveDefaultsNeverAReadOutside) {
    // States what must hold for any damaged input: an orientation within 1 to 8, and a copy that
    // is either empty or a block that reads as upright and has no GPS. An empty copy is accepted,
    // since a block may be damaged beyond rebuilding.
    const auto survive = [](const tPictureMetadata& found) {
        const Meta::tFacts facts = Meta::ReadFacts(found);
        EXPECT_GE(facts.orientation, 1);
        EXPECT_LE(facts.orientation, 8);
        const tPictureMetadata copy = Meta::UprightCopy(found, QSize(10, 10), Meta::tGps::Strip);
        if (!copy.exif.isEmpty()) {
            EXPECT_EQ(Meta::ReadFacts(copy).orientation, 1);
            for (const auto& datum : exifIn(copy.exif))
                EXPECT_NE(datum.groupName(), "GPSInfo");
        }
    };
    const QByteArray exif = TestExif::Build({}), iptc = TestExif::BuildIptc("Ice", "Anna");
    const QByteArray resources = Meta::PhotoshopFromIptc(iptc), text = Meta::RawProfileFromIptc(resources);
    // Runs from the empty block to the whole one, both ends included.
    for (qsizetype length = 0; length <= exif.size(); ++length)
        survive({exif.left(length), {}, {}, {}});
    // The packet is long and parsing it is slow, so only every seventh length is tried.
    for (qsizetype length = 0; length <= kXmp.size(); length += 7)
        survive({{}, kXmp.left(length), {}, {}});
    for (qsizetype length = 0; length <= iptc.size(); ++length)
        survive({{}, {}, {}, iptc.left(length)});
    // A resource or a text cut short gives nothing, not a part.
    for (qsizetype length = 0; length < resources.size() - 1; ++length)
        EXPECT_TRUE(Meta::IptcFromPhotoshop(resources.left(length)).isEmpty()) << length;
    for (qsizetype length = 0; length < text.size() - 1; ++length)
        EXPECT_TRUE(Meta::IptcFromRawProfile(text.left(length)).isEmpty()) << length;
    // Bends the counts, offsets, types and values of the EXIF one byte at a time. 0xFF in an
    // offset points far past the end, and 0 can turn an offset back to the start.
    for (qsizetype at = 0; at < exif.size(); ++at)
        for (const char value : {'\0', '\x7f', '\xff'}) {
            QByteArray bent = exif;
            bent[at] = value;
            survive({bent, {}, {}, {}});
        }
    // A bent byte may still leave a block that can be read, so the result is not judged; the call
    // has only to return without reading outside.
    for (qsizetype at = 0; at < resources.size(); ++at) {
        QByteArray bent = resources;
        bent[at] = '\xff';
        (void)Meta::IptcFromPhotoshop(bent);
    }
    EXPECT_EQ(Meta::ReadFacts({"not a TIFF at all", "<not xmp", {}, "nor IPTC"}).orientation, 1);
    // The EXIF here is a bare TIFF header whose offset, 8, equals its own length, so IFD0 would
    // begin just past the end. The length is passed explicitly because the bytes contain zeros.
    // The IPTC is a lone marker without a header. A block with nothing usable becomes empty
    // instead of being passed on.
    const tPictureMetadata nothing = Meta::UprightCopy(
        {QByteArray("MM\0*\0\0\0\x08", 8), "<x:xmpmeta", {}, "\x1c"}, QSize(1, 1), Meta::tGps::Keep);
    EXPECT_TRUE(nothing.exif.isEmpty() && nothing.xmp.isEmpty() && nothing.iptc.isEmpty());
}

// ---- IPTC blocks of many datasets ----

QByteArray dataset(int record, int number, const QByteArray& value) {
    return QByteArray(1, '\x1C') + char(record) + char(number) + char(value.size() >> 8) +
           char(value.size() & 0xFF) + value;
}

QByteArray repeated(const QByteArray& dataset, int times) {
    QByteArray out;
    // Reserved at once, as the callers ask for hundreds of thousands of copies.
    out.reserve(dataset.size() * times);
    for (int i = 0; i < times; ++i)
        out += dataset;
    return out;
}

// Keywords (2:25) and bylines (2:80) may repeat; the caption (2:120) and the copyright (2:116)
// stand once.
const QByteArray kKeyword = dataset(2, 25, "k");

// Compares BoundedIptc with the expected bytes and counts over ordinary, repeated, oversized and
// broken blocks.
TEST(PhotoMetadata, IptcDatasetsAreWalkedAsTheLibraryWalksThemAndHeldToTheLimits) {
    const QByteArray caption = dataset(2, 120, "Ice"), byline = dataset(2, 80, "Anna");
    // Takes 30005 bytes with its header, so 34 of them make 1020170 and fit under 1048576, while a
    // 35th would not. Of forty, six are left out.
    const QByteArray large = dataset(2, 25, QByteArray(30000, 'x'));
    // The five bytes taken off are the header, which makes each dataset exactly 32768 bytes. Its
    // length, 32763, still fits the plain two-byte form.
    const QByteArray fill = dataset(2, 25, QByteArray(Meta::kMaxIptcBytes / 32 - 5, 'f')); // 32 fill 1 MiB
    // 0x80 0x04 says that the length follows in four bytes, here 3, for "abc". The size 9 is given
    // because the literal contains zeros. The keyword behind it shows that the walk goes on at the
    // right place.
    const QByteArray extended = QByteArray("\x1C\x02\x19\x80\x04\0\0\0\x03", 9) + "abc" + kKeyword;
    const QByteArray ordinary = caption + kKeyword + byline + kKeyword;
    // The limits hold back repeatable datasets only: a caption is kept after 5000 keywords, and
    // even after 32 keywords that fill the bytes exactly. Damage is treated in two ways. Data or a
    // header cut short ends the walk and keeps what came before, but a length given in five bytes
    // empties the whole result, the good keyword included.
    const struct {
        const char* what;
        QByteArray block;
        QByteArray kept;
        // A second caption is dropped without being counted as left out, so the two numbers need
        // not add up to the datasets in the block.
        qsizetype count, leftOut;
    } cases[] = {
        {"a caption, a byline, keywords", ordinary, ordinary, 4, 0},
        {"a caption twice: the first", caption + dataset(2, 120, "Later") + kKeyword, caption + kKeyword, 2,
         0},
        {"keywords past the count", repeated(kKeyword, Meta::kMaxIptcDatasets + 3),
         repeated(kKeyword, Meta::kMaxIptcDatasets), Meta::kMaxIptcDatasets, 3},
        {"a caption after them still", repeated(kKeyword, Meta::kMaxIptcDatasets + 1) + caption,
         repeated(kKeyword, Meta::kMaxIptcDatasets) + caption, Meta::kMaxIptcDatasets + 1, 1},
        {"large datasets past the bytes", repeated(large, 40), repeated(large, 34), 34, 6},
        {"a caption after keywords that fill the bytes", repeated(fill, 33) + caption,
         repeated(fill, 32) + caption, 33, 1},
        {"bytes before a dataset", "junk" + kKeyword, kKeyword, 1, 0},
        {"an extended length", extended, extended, 2, 0},
        {"an extended length of five bytes", kKeyword + QByteArray("\x1C\x02\x19\x80\x05\0\0\0\0\x01x", 11),
         "", 0, 0},
        {"data past the end", kKeyword + dataset(2, 25, "abc").chopped(1), kKeyword, 1, 0},
        {"a header cut short", kKeyword + QByteArray("\x1C\x02\x19\x00", 4), kKeyword, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Meta::tIptcDatasets bounded = Meta::BoundedIptc(c.block);
        EXPECT_EQ(bounded.kept, c.kept);
        EXPECT_EQ(bounded.count, c.count);
        EXPECT_EQ(bounded.leftOut, c.leftOut);
    }
}

// What exiv2 finds in an IPTC block: each key and how often.
std::map<std::string, int> iptcKeys(const QByteArray& iim) {
    Exiv2::IptcData data;
    Exiv2::IptcParser::decode(data, reinterpret_cast<const Exiv2::byte*>(iim.constData()),
                              std::uint32_t(iim.size()));
    std::map<std::string, int> keys;
    for (const auto& datum : data)
        ++keys[datum.key()];
    return keys;
}

TEST(PhotoMetadata, HundredsOfThousandsOfIptcDatasetsAreReadUpToTheLimitsWithANote) {
    // 300000 keywords, then 300000 captions (the first of them told apart), then the copyright:
    // the library alone took minutes over it.
    const QByteArray block = repeated(kKeyword, 300000) + dataset(2, 120, "Ice") +
                             repeated(dataset(2, 120, "c"), 299999) + dataset(2, 116, "(c) Anna");
    const tPictureMetadata found{{}, {}, {}, block};
    // The facts and the copy, and the copy written as Photoshop resources, within a generous
    // budget of processor time.
    const TestLimits::tOutcome outcome = TestLimits::RunWithin({0, 30}, [&] {
        // Built inside the measured function, so that the reading falls under the budget together
        // with the copy and the conversions.
        const Meta::tPhotoMetadata again(found);
        const QByteArray copy = again.uprightCopy(QSize(9, 9), Meta::tGps::Strip).iptc;
        return again.facts().caption == QStringLiteral("Ice") &&
               Meta::IptcFromPhotoshop(Meta::PhotoshopFromIptc(copy)) == copy &&
               Meta::ReadFacts(found).copyright == QStringLiteral("(c) Anna");
    });
    ASSERT_EQ(outcome, TestLimits::tOutcome::Done);

    const Meta::tIptcDatasets bounded = Meta::BoundedIptc(block);
    EXPECT_EQ(bounded.count, Meta::kMaxIptcDatasets + 2);
    EXPECT_EQ(bounded.leftOut, 300000 - Meta::kMaxIptcDatasets);

    const Meta::tPhotoMetadata metadata(found);
    EXPECT_EQ(metadata.facts().caption, QStringLiteral("Ice"));
    EXPECT_EQ(metadata.facts().copyright, QStringLiteral("(c) Anna"));
    // Asserted before the first note is taken, as an empty list has no element to look at.
    ASSERT_EQ(metadata.notes().size(), 1);
    EXPECT_TRUE(
        metadata.notes()[0].startsWith(QStringLiteral("IPTC: 5002 datasets read, 295000 more left out")))
        << metadata.notes()[0].toStdString();
    const std::map<std::string, int> kept{{"Iptc.Application2.Keywords", int(Meta::kMaxIptcDatasets)},
                                          {"Iptc.Application2.Caption", 1},
                                          {"Iptc.Application2.Copyright", 1}};
    // The object that has already read the blocks and the free function that reads them anew must
    // arrive at the same copy.
    EXPECT_EQ(iptcKeys(metadata.uprightCopy(QSize(9, 9), Meta::tGps::Keep).iptc), kept);
    EXPECT_EQ(iptcKeys(Meta::UprightCopy(found, QSize(9, 9), Meta::tGps::Keep).iptc), kept);
}

// An object may be read now and copied later, with other files handled in between. Its copy needs
// the prefixes its own packet declared, even though the library's table is shared by the process
// and has since been used for packets that know nothing of them, or that bind tiff to something
// else.
TEST(PhotoMetadata, TheCopyMadeAfterOtherFilesWereReadKeepsThePacketsOwnNamespaces) {
    const QByteArray own =
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
        "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description rdf:about=\"\" "
        "xmlns:tiff=\"http://ns.adobe.com/tiff/1.0/\" xmlns:studio=\"http://studio.example/ns/1.0/\" "
        "tiff:Orientation=\"6\" studio:Roll=\"42\"/></rdf:RDF></x:xmpmeta>";
    const QByteArray hostile =
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
        "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
        "<rdf:Description rdf:about=\"\" xmlns:tiff=\"http://evil.example/t/\" tiff:Orientation=\"3\"/>"
        "</rdf:RDF></x:xmpmeta>";
    // Read first; other files read and copied before its copy is made.
    const Meta::tPhotoMetadata first({{}, own, {}, {}});
    (void)Meta::UprightCopy({{}, hostile, {}, {}}, QSize(9, 9), Meta::tGps::Keep);
    (void)Meta::ReadFacts({{}, kXmp, {}, {}});
    const QByteArray copy = first.uprightCopy(QSize(9, 9), Meta::tGps::Keep).xmp;
    EXPECT_TRUE(copy.contains("xmlns:studio=\"http://studio.example/ns/1.0/\"")) << copy.toStdString();
    EXPECT_TRUE(copy.contains("studio:Roll=\"42\"")) << copy.toStdString();
    EXPECT_TRUE(copy.contains("tiff:Orientation=\"1\"")) << copy.toStdString();
    EXPECT_FALSE(copy.contains("evil.example")) << copy.toStdString();
    // And the library's table is left as it was found.
    const QByteArray later = Meta::UprightCopy({{}, kXmp, {}, {}}, QSize(9, 9), Meta::tGps::Keep).xmp;
    EXPECT_FALSE(later.contains("studio")) << later.toStdString();
    EXPECT_TRUE(later.contains("xmlns:tiff=\"http://ns.adobe.com/tiff/1.0/\"")) << later.toStdString();
}

// ---- when the metadata is read at all ----

TEST(PhotoMetadata, OnlyATitleThatShowsAFactAsksForThem) {
    const struct {
        const char* title;
        bool asks;
    } cases[] = {
        {"Summer 2012", false},
        {"{name} {stem} {width} x {height}", false},
        {"{{camera}} {{date}}", false},
        {"{date:}", false},
        {"{date:at noon}", false},
        {"{date:100%% sure}", false},
        {"{date:%%%Y}", true},
        {"{camera}", true},
        {"{date}", true},
        {"{date:%a}", true},
        {"{date:%p}", true},
        {"{date:%C}", true},
        {"{lens}", true},
        {"{exposure}", true},
        {"{aperture}", true},
        {"{iso}", true},
        {"{focal}", true},
        {"{artist}", true},
        {"{copyright}", true},
        {"{name}: {caption}", true},
    };
    for (const auto& c : cases) {
        QString error;
        const std::optional<tTitleTemplate> title = tTitleTemplate::parse(QString::fromUtf8(c.title), &error);
        // A title that fails to parse stops the test here with the parser's message, before the
        // optional is dereferenced.
        ASSERT_TRUE(title) << c.title << ": " << error.toStdString();
        EXPECT_EQ(Meta::TitleAsksForFacts(*title), c.asks) << c.title;
    }
}

// Measures what a title costs by counting how often the metadata library is taken while a file is
// composed.
TEST(PhotoMetadata, ATitleThatShowsNoFactNeverTakesTheLibrary) {
    TempFolder folder;
    const QString input = folder.path(QStringLiteral("ice.png"));
    // The picture carries EXIF, XMP and IPTC, so a count of zero means that they were left alone,
    // not that there was nothing to read.
    TestPictures::SaveAs(TestPictures::Flat(40, 30), stPng, tImageParams{}, input,
                         {TestExif::Build({}), kXmp, {}, TestExif::BuildIptc("Ice", "Anna")});
    tTitleSettings settings;
    settings.Name = QStringLiteral("Liberation Sans");
    // Composes one file and returns by how much the counter rose. The difference is used because
    // other tests in the same process have raised it already.
    const auto compose = [&](const char* text, std::uint8_t type, bool keep) {
        QString error;
        const tTitleTemplate title = *tTitleTemplate::parse(QString::fromUtf8(text), &error);
        const qint64 before = Meta::LibraryUses();
        tTitlingRequest request;
        request.look = settings;
        // The request holds a pointer, so the parsed title has to live until the composing is
        // done.
        request.titleTemplate = &title;
        request.saveType = type;
        request.keepMetadata = keep;
        ComposeTitledFile(input, folder.path(QStringLiteral("out")), request);
        return Meta::LibraryUses() - before;
    };
    EXPECT_EQ(compose("Summer", stPng, false), 0);
    EXPECT_EQ(compose("{name}, {width} x {height}", stJpeg, false), 0);
    EXPECT_EQ(compose("Summer", stBmp, true), 0) << "a BMP keeps no metadata";
    // Taken to read the facts, and once more for the copy where one is kept.
    EXPECT_EQ(compose("{caption}", stPng, false), 1);
    EXPECT_EQ(compose("{caption}", stPng, true), 2);
    // Keeping the metadata costs two uses even under a plain title: the blocks are read before the
    // copy can be made from them.
    EXPECT_EQ(compose("Summer", stPng, true), 2);
}

// ornalis-title on a PNG whose IPTC holds 300000 keywords and 300000 captions: the title is
// filled in from the first caption, the metadata kept up to the limits, and what was left out
// is said, within a generous budget of processor time (it took minutes before).
TEST(PhotoMetadata, TheToolTitlesAFileOfHundredsOfThousandsOfIptcDatasetsAndSaysWhatItLeftOut) {
    TempFolder folder;
    folder.write(QStringLiteral("ornalis.ini"), "[Text]\nName=Liberation Sans\nSize=12\n[Border]\nSize=0\n");
    const QByteArray block = repeated(kKeyword, 300000) + dataset(2, 120, "Ice on the Neva") +
                             repeated(dataset(2, 120, "c"), 299999);
    // One pixel wide, so that any title is too wide for it and the program reports the title's
    // width, which the test then uses as a measure.
    TestPictures::SaveAs(TestPictures::Flat(1, 1), stPng, tImageParams{},
                         folder.path(QStringLiteral("many.png")), {{}, {}, {}, block});
    // Runs the program through a shell that first limits its processor time to 60 seconds. With sh
    // -c the argument after the script becomes $0, here the executable, and the rest become $@.
    // Because exec replaces the shell, the exit status is the program's own, and being killed at
    // the limit shows as an abnormal exit, returned as -1.
    const auto run = [&](const QStringList& args, QString* err) {
        QProcess process;
        // The settings and the pictures are named relative to this folder.
        process.setWorkingDirectory(folder.path());
        process.start(QStringLiteral("sh"),
                      QStringList{QStringLiteral("-c"), QStringLiteral("ulimit -t 60 && exec \"$0\" \"$@\""),
                                  QStringLiteral(ORNALIS_TITLE_EXECUTABLE), QStringLiteral("--settings"),
                                  QStringLiteral("ornalis.ini"), QStringLiteral("--force")} +
                          args);
        process.waitForFinished(120000);
        *err = QString::fromLocal8Bit(process.readAllStandardError());
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    };
    // The title's width, as the line on the cut title tells it (the picture is a pixel wide).
    const auto titleWidth = [](const QString& err) {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("Title cut: (\\d+) pixels wide")).match(err);
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    };
    QString err;
    ASSERT_EQ(run({QStringLiteral("-t"), QStringLiteral("{caption}"), QStringLiteral("--keep-metadata"),
                   QStringLiteral("-o"), QStringLiteral("kept.png"), QStringLiteral("many.png")},
                  &err),
              0)
        << err.toStdString();
    EXPECT_TRUE(
        err.contains(QStringLiteral("ornalis-title: many.png: Metadata cut: IPTC: 5001 datasets read, "
                                    "295000 more left out")))
        << err.toStdString();
    // Taken now, because the next run overwrites the text it is read from.
    const int captionWidth = titleWidth(err);
    ASSERT_EQ(run({QStringLiteral("-t"), QStringLiteral("Ice on the Neva"), QStringLiteral("-o"),
                   QStringLiteral("plain.png"), QStringLiteral("many.png")},
                  &err),
              0);
    EXPECT_FALSE(err.contains(QStringLiteral("Metadata cut"))) << "read for a title without facts";
    // Equal widths for the filled-in caption and the typed text stand as evidence that the first
    // caption was used; one of the later captions, a single letter, would be far narrower.
    EXPECT_EQ(captionWidth, titleWidth(err)) << "the title is not the first caption";
    // Also rules out that both widths are -1, which would make the comparison above pass with no
    // title measured.
    EXPECT_GT(captionWidth, 20);
    const std::map<std::string, int> kept{{"Iptc.Application2.Keywords", int(Meta::kMaxIptcDatasets)},
                                          {"Iptc.Application2.Caption", 1}};
    // Opens the written file again, so the limits are seen to hold in what was stored and not only
    // in memory.
    EXPECT_EQ(iptcKeys(PictureSource::open(folder.path(QStringLiteral("kept.png")))->metadata().iptc), kept);
    ASSERT_EQ(run({QStringLiteral("--quiet"), QStringLiteral("-t"), QStringLiteral("{caption}"),
                   QStringLiteral("-o"), QStringLiteral("quiet.png"), QStringLiteral("many.png")},
                  &err),
              0);
    // The title is still cut in this run, as the picture is the same, yet not even that line may
    // appear.
    EXPECT_EQ(err, QString()) << "--quiet says nothing";
}

} // namespace
