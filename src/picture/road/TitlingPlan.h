#pragma once

#include "picture/PictureSource.h"
#include "picture/SaveType.h"
#include "picture/road/TitleComposition.h"
#include "settings/ImageParams.h"
#include "title/TitleLayout.h"

#include <QByteArray>
#include <QIODevice>
#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>

class tTitleTemplate;

namespace TavoUnitGraphics {

// Where a picture file comes from: a file by its name, or the whole of a stream (no name, no
// file date).
struct tPictureInput {
    QString path; // empty for a stream
    QByteArray bytes;

    static tPictureInput File(const QString& path) { return {path, {}}; }
    static tPictureInput Stream(QByteArray bytes) { return {QString(), std::move(bytes)}; }
};

// How a picture file is to be titled: the look, the title and the file asked for.
struct tTitlingRequest {
    tTitleSettings look;                           // as the settings have it, before sizing
    QString title;                                 // the title where no template is given
    const tTitleTemplate* titleTemplate = nullptr; // filled from each picture's facts
    std::optional<double> fontSizePercent;         // of the picture's shorter side
    std::optional<double> borderPercent;           // likewise
    std::uint8_t saveType = stJpeg;
    tImageParams params;
    bool keepMetadata = false; // EXIF, XMP and IPTC carried into a JPEG or PNG file
    bool stripGps = false;     // of the metadata kept, the GPS block is left out
    bool lossless = false;     // a JPEG's blocks copied into a JPEG, not decoded
};

// One titled picture, settled before a byte of it is written: the look sized for the picture,
// the title's placeholders filled, the layout made (on the JPEG's grid of blocks when lossless),
// every limit checked once (the type's canvas; the reader's budgets as it opens), the strip
// drawn, the metadata prepared and the writer chosen: the rows decoded into the type's writer,
// or the JPEG's blocks copied. The window's Save, ornalis-title's files and its standard output
// are all written by one.
class tTitlingPlan {
public:
    // A picture file. Throws NotAPicture, PictureReadError, CanvasTooLarge, LosslessRefusal.
    tTitlingPlan(const tPictureInput& input, const tTitlingRequest& request);
    // A picture in memory (RGB888) with the composition laid out for it: the window's document.
    // Throws CanvasTooLarge.
    tTitlingPlan(QImage picture, const tTitleComposition& composition, std::uint8_t saveType,
                 const tImageParams& params);
    ~tTitlingPlan();
    tTitlingPlan(const tTitlingPlan&) = delete;
    tTitlingPlan& operator=(const tTitlingPlan&) = delete;

    const tTitleLayout& layout() const;
    // What the metadata read or kept lacks of the file's, beyond the program's limits.
    const QStringList& notes() const;
    // What of the file is not in the picture (of an animation, all but its first frame).
    const QStringList& pictureNotes() const;

    // Writes the file into out (which must be able to seek, as a file can: BMP's rows go to their
    // place); a plan is written once. Throws PictureWriteError, the picture's own error where its
    // rows failed (PictureReadError, NotAPicture), LosslessRefusal for blocks a baseline file
    // cannot hold.
    void write(QIODevice& out);

private:
    struct tState;
    std::unique_ptr<tState> state_;
};

} // namespace TavoUnitGraphics
