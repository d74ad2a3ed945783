#pragma once

#include "picture/PictureSource.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QSize>
#include <QString>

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

tFacts ReadFacts(const tPictureMetadata& found);

// The orientation alone, as the readers need it to turn the picture upright.
int Orientation(QByteArrayView exif);

enum class tGps { Keep, Strip };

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

inline constexpr char kPhotoshopSignature[] = "Photoshop 3.0"; // and its NUL
inline constexpr char kIptcProfileKeyword[] = "Raw profile type iptc";

} // namespace TavoUnitGraphics::PhotoMetadata
