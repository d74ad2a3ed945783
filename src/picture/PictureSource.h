#pragma once

#include "picture/PictureFormat.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

namespace TavoUnitGraphics {

// A picture file opened and its header read; the pixels come when asked, straight into the
// caller's rows, so a large photo is decoded once into its place in the composed bitmap.
// Every pixel is delivered as RGB with transparency composited onto white.
class PictureSource {
public:
    virtual ~PictureSource() = default;

    QSize size() const { return size_; }

    // Fills size().height() rows of size().width() RGB pixels starting at rgb, rows stride
    // bytes apart. Throws NotAPicture on damaged data.
    virtual void decodeInto(uchar* rgb, qsizetype stride) = 0;

    // Reads the file and its header. Throws PictureReadError when the file cannot be read and
    // NotAPicture when it holds no acceptable picture. The decoder is chosen by the extension;
    // data that plainly is one of the other three kinds goes to that kind's decoder.
    static std::unique_ptr<PictureSource> open(const QString& path);

    // The same from bytes already in memory (the fuzzers' way in).
    static std::unique_ptr<PictureSource> fromData(const QByteArray& data, tPictureFormat format);

protected:
    QSize size_;
};

// The whole picture as an RGB888 image (what the preview shows).
QImage LoadPicture(const QString& path);

} // namespace TavoUnitGraphics
