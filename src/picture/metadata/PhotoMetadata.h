#pragma once

#include "picture/PictureSource.h"
#include "title/TitleTemplate.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>

// What a photo's metadata says and the copy of it a titled picture carries, through exiv2. The
// blocks come as the readers found them (EXIF as a TIFF structure, an XMP packet, IPTC datasets)
// and the copies go back as blocks for the writers to put in place: the picture files themselves
// never pass through the library. Damaged or hostile blocks give the defaults and no copy.
namespace TavoUnitGraphics::PhotoMetadata {

struct tFacts {
    int orientation = 1;      // 1..8; 1 is upright
    QString make, model;      // as written, blanks and NULs at the ends removed
    QString dateTimeOriginal; // "YYYY:MM:DD HH:MM:SS" of the capture, or empty
    QString dateTime;         // the same of the last change, or empty
    QString lens;
    QString exposure; // "1/250 s", "0.5 s", "30 s"
    QString aperture; // "f/2.8", "f/8"
    QString iso;      // "400"
    QString focal;    // "50 mm", "4.2 mm"
    QString artist, copyright;
    QString caption; // the IPTC caption, else the XMP description, else the XMP title
};

enum class tGps { Keep, Strip };

// A picture's blocks decoded once: its facts at once, and the copy for the titled picture (once
// its size is known) made from the same decoding. The library is taken for the decoding and
// again for the copy, never in between, so other pictures' metadata is read meanwhile.
class tPhotoMetadata {
public:
    explicit tPhotoMetadata(const tPictureMetadata& found);
    ~tPhotoMetadata();
    tPhotoMetadata(tPhotoMetadata&&) noexcept;
    tPhotoMetadata& operator=(tPhotoMetadata&&) noexcept;

    const tFacts& facts() const { return facts_; }
    // What the blocks held beyond what is read of them (a line each, for the user): the IPTC
    // datasets past kMaxIptcDatasets or kMaxIptcBytes.
    const QStringList& notes() const { return notes_; }
    // The copy UprightCopy makes, from this decoding, once the written size is known.
    tPictureMetadata uprightCopy(QSize written, tGps gps) const;

    struct tDecoded; // the blocks as the library decoded them

private:
    std::unique_ptr<tDecoded> decoded_;
    tFacts facts_;
    QStringList notes_;
};

tFacts ReadFacts(const tPictureMetadata& found);

// Whether a title shows anything the photo's metadata tells (the camera, the capture date, the
// lens...): where it does not, the metadata need not be read for it.
bool TitleAsksForFacts(const tTitleTemplate& title);

// How many times the library was taken since the program started (every use goes through one
// lock): what a title without the photo's facts costs in it can be seen.
qint64 LibraryUses();

// The orientation alone, as the readers need it to turn the picture upright.
int Orientation(QByteArrayView exif);

// The metadata for a picture already turned upright, converted to sRGB and written at the size
// `written`: EXIF, XMP and IPTC with the orientation 1 in EXIF and XMP, the pixel dimensions
// they name (where they name any) those of the written picture, without the EXIF thumbnail
// (which shows no title; its bytes go too) and, with tGps::Strip, without the GPS block. No
// colour profile comes along.
tPictureMetadata UprightCopy(const tPictureMetadata& found, QSize written, tGps gps);

// IPTC datasets in their containers: a JPEG's APP13 (after "Photoshop 3.0\0") holds Photoshop
// resources, one of which is the IPTC block; a PNG holds them as hexadecimal text under the
// keyword "Raw profile type iptc". Empty where the container holds none or is damaged.
QByteArray IptcFromPhotoshop(QByteArrayView resources);
QByteArray PhotoshopFromIptc(QByteArrayView iptc);
QByteArray IptcFromRawProfile(QByteArrayView text);
QByteArray RawProfileFromIptc(QByteArrayView iptc);

// The IPTC datasets the library is given: a block is walked here first (its datasets are a 0x1C,
// the record and dataset numbers, a length of two bytes or an extended one, the data), and only
// the first kMaxIptcDatasets that may repeat (keywords and the like), the first of each that
// stands once (a few dozen kinds: the caption, the headline...) and kMaxIptcBytes in all are kept.
// The library adds datasets one at a time, looking through those it has for each: a block of
// hundreds of thousands took it minutes, under the lock every picture's metadata waits for.
inline constexpr qsizetype kMaxIptcDatasets = 5000;
inline constexpr qsizetype kMaxIptcBytes = qsizetype(1) << 20;

struct tIptcDatasets {
    QByteArray kept;       // the datasets kept, each as it stood, in their order
    qsizetype count = 0;   // of them
    qsizetype leftOut = 0; // datasets past the limits (a dataset that stands once: its first only)
};

// Empty where the library would refuse the block (an extended length over four bytes).
tIptcDatasets BoundedIptc(QByteArrayView iim);

inline constexpr char kPhotoshopSignature[] = "Photoshop 3.0"; // and its NUL
inline constexpr char kIptcProfileKeyword[] = "Raw profile type iptc";

} // namespace TavoUnitGraphics::PhotoMetadata
