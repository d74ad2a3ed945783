#pragma once

#include "picture/PictureFormat.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace TavoUnitGraphics {

class tRowBand;

// What a picture file carries besides its pixels, as found (empty where it has none): EXIF as a
// TIFF structure, an XMP packet, the ICC profile the pixels were converted from, and the IPTC
// datasets (IIM records, out of their Photoshop or PNG text container).
struct tPictureMetadata {
    QByteArray exif;
    QByteArray xmp;
    QByteArray icc;
    QByteArray iptc;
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
    // What of the file is not in the picture, as the user is told ("an animation of 12 frames:
    // its first is titled").
    const QStringList& notes() const { return notes_; }

    // Decodes the picture into a band of rows (RowBand.h), the one way the pixels leave a
    // decoder: a decoder that hands its rows out in order fills a band of any height, one that
    // needs the picture in one piece wants a whole band and says how far it is as it goes. The
    // band is finished either way: with every row, or failed. Throws NotAPicture on damaged
    // data (and when the decoder was stopped because the band was abandoned).
    void decode(tRowBand& band);
    // Whether a band of a few rows will do (decodesInOrder), or it must hold the whole picture.
    virtual bool decodesInOrder() const { return false; }
    // The memory the decoder needs of its own while it decodes, beside the rows it hands out
    // (a progressive JPEG's coefficients, an interlaced PNG's passes), in bytes.
    virtual qint64 workingBytes() const { return 0; }

    // Reads the file and its header. Throws PictureReadError when the file cannot be read and
    // NotAPicture when it holds no acceptable picture. The decoder is chosen by the extension;
    // data that plainly is one of the other three kinds goes to that kind's decoder.
    static std::unique_ptr<PictureSource> open(const QString& path);

    // The same from bytes already in memory (the fuzzers' way in).
    static std::unique_ptr<PictureSource> fromData(const QByteArray& data, tPictureFormat format);

protected:
    // Fills size().height() rows of size().width() RGB pixels starting at rgb, rows stride
    // bytes apart, reporting the finished rows (from the top) where it can tell.
    virtual void decodeInto(uchar* rgb, qsizetype stride) = 0;
    // For decoders that decode in order: each row into the place rowAt(y) gives, top down, each
    // finished before the next is asked for; rowAt may wait for room, and a null place stops the
    // decoding (NotAPicture).
    using tRowTarget = std::function<uchar*(int y)>;
    virtual void decodeRows(const tRowTarget& rowAt);
    void reportRows(int rows) const;

    QSize size_;
    tPictureMetadata metadata_;
    QStringList notes_;

private:
    tRowBand* band_ = nullptr; // while decode() runs
};

// Refuses (NotAPicture) a picture that would take more than the program allows to decode: more
// than kMaxPicturePixels, or more than kMaxPixelBytes of memory with its own working memory and,
// where it cannot hand its rows out in order, its whole bitmap (whole: the caller wants the
// whole bitmap anyway). Every source is measured so before it is handed out.
void CheckDecodingBudget(const PictureSource& source, bool whole = false);

// The whole picture as an RGB888 image (what the preview shows), within the in-memory limit.
QImage DecodeWhole(PictureSource& source);
QImage LoadPicture(const QString& path);

// A picture file's bytes whole, read with the checks open() makes (a regular file, no larger than
// the largest picture's), and its kind by its data, else by its name.
struct tPictureFile {
    QByteArray bytes;
    tPictureFormat format = tPictureFormat::Unknown;
};
tPictureFile ReadPictureFile(const QString& path);

} // namespace TavoUnitGraphics
