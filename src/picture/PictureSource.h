#pragma once

#include "picture/PictureFormat.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

namespace TavoUnitGraphics {

// What a picture file carries besides its pixels, as found (empty where it has none): EXIF as a
// TIFF structure, an XMP packet, and the ICC profile the pixels were converted from.
struct tPictureMetadata {
    QByteArray exif;
    QByteArray xmp;
    QByteArray icc;
};

// A picture file opened and its header read; the pixels come when asked, straight into the
// caller's rows, so a large photo is decoded once into its place in the composed bitmap.
// Every pixel is delivered as sRGB (converted from an embedded ICC profile that can be read)
// with transparency composited onto white.
class PictureSource {
public:
    virtual ~PictureSource() = default;

    QSize size() const { return size_; }
    const tPictureMetadata& metadata() const { return metadata_; }

    // Fills size().height() rows of size().width() RGB pixels starting at rgb, rows stride
    // bytes apart. Throws NotAPicture on damaged data.
    virtual void decodeInto(uchar* rgb, qsizetype stride) = 0;

    // Some decoders can hand the rows out one at a time, top down, each finished before the
    // next is asked for, with no bitmap of the picture's size of their own: then rowAt(y) says
    // where row y goes (it may wait for room), and a null place stops the decoding (NotAPicture).
    using tRowTarget = std::function<uchar*(int y)>;
    virtual bool decodesInOrder() const { return false; }
    virtual void decodeRows(const tRowTarget& rowAt);
    // Called with the number of finished rows (from the top) while decodeInto works, where the
    // decoder can tell; so a writer may start on the first rows before the last are decoded.
    void setRowsDone(std::function<void(int)> rowsDone) { rowsDone_ = std::move(rowsDone); }

    // Reads the file and its header. Throws PictureReadError when the file cannot be read and
    // NotAPicture when it holds no acceptable picture. The decoder is chosen by the extension;
    // data that plainly is one of the other three kinds goes to that kind's decoder.
    static std::unique_ptr<PictureSource> open(const QString& path);

    // The same from bytes already in memory (the fuzzers' way in).
    static std::unique_ptr<PictureSource> fromData(const QByteArray& data, tPictureFormat format);

protected:
    void reportRows(int rows) const {
        if (rowsDone_)
            rowsDone_(rows);
    }

    QSize size_;
    tPictureMetadata metadata_;
    std::function<void(int)> rowsDone_;
};

// The whole picture as an RGB888 image (what the preview shows).
QImage LoadPicture(const QString& path);

} // namespace TavoUnitGraphics
