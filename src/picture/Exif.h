#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// EXIF data: a TIFF structure ("II*\0" or "MM\0*" and its directories), as a JPEG's APP1
// marker carries it after "Exif\0\0" and a PNG's eXIf chunk carries it as it is. Every offset
// is checked against the data, so damaged or hostile data gives the defaults, never a read
// outside it.
namespace TavoUnitGraphics::Exif {

struct tFacts {
    int orientation = 1;      // 1..8; 1 is upright
    QString make, model;      // as written, blanks and NULs at the ends removed
    QString dateTimeOriginal; // "YYYY:MM:DD HH:MM:SS" of the capture, or empty
    QString dateTime;         // the same of the last change, or empty
};

tFacts ReadFacts(QByteArrayView tiff);

// The data to copy into a picture already turned upright: the orientation set to 1 and the
// thumbnail's directory (IFD1) unlinked, so no reader finds the untitled thumbnail. Empty when
// the data is not a usable TIFF structure.
QByteArray UprightCopy(QByteArrayView tiff);

// An XMP packet with its tiff:Orientation (attribute or element) set to 1.
QByteArray UprightXmp(QByteArray xmp);

} // namespace TavoUnitGraphics::Exif
