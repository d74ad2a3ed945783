#pragma once

#include <QDateTime>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

// A title with placeholders, filled in for each picture: {name} (the file's name), {stem} (it
// without the extension), {date} and {date:FORMAT} (the capture date from the EXIF data, else
// the file's date; FORMAT as strftime takes it, %Y-%m-%d when none), {width}, {height} (the
// picture's), {camera} (make and model from the EXIF data), and the photo's facts as its
// metadata tells them: {lens}, {exposure}, {aperture}, {iso}, {focal}, {artist}, {copyright},
// {caption}; a fact not told gives no text. {{ and }} are braces.
struct tTitleFacts {
    QString name;
    QString stem;
    int width = 0;
    int height = 0;
    QDateTime captureDate; // invalid when the picture tells none
    QDateTime fileDate;
    QString make, model;
    QString lens, exposure, aperture, iso, focal, artist, copyright, caption; // as they are written
};

class tTitleTemplate {
public:
    // Nullopt with the reason in *error for an unknown placeholder or a lone brace.
    static std::optional<tTitleTemplate> parse(const QString& text, QString* error);

    bool hasPlaceholders() const;
    // Whether the title shows anything a photo's metadata tells: the camera, the capture date
    // (a date whose format converts a field, "%..." other than "%%"), the lens and the rest.
    // By its parts alone, the same on every machine, whatever a field shows in its locale.
    bool showsPhotoFacts() const;
    QString expand(const tTitleFacts& facts) const;

private:
    enum class tKind {
        Text,
        Name,
        Stem,
        Date,
        Width,
        Height,
        Camera,
        Lens,
        Exposure,
        Aperture,
        Iso,
        Focal,
        Artist,
        Copyright,
        Caption
    };
    static const std::vector<std::pair<QLatin1String, tKind>>& namedKinds();
    static std::optional<tKind> kindNamed(const QString& name);
    static QString placeholderList(); // for the error: "date, date:FORMAT, name, ..."

    struct tPart {
        tKind kind;
        QString text; // the literal text, or the date's format
    };
    std::vector<tPart> parts_;
};

// "YYYY:MM:DD HH:MM:SS" as EXIF writes dates, in local time; invalid for anything else.
QDateTime ExifDateTime(const QString& text);

// The camera as people name it: make and model, blanks trimmed, the maker said once. When the
// model starts with the make's first word (case aside), the model alone, a brand in capitals
// written as a name ("NIKON CORPORATION" + "NIKON D750" is "Nikon D750", "Canon" + "Canon EOS
// 5D" is "Canon EOS 5D"); else make and model.
QString CameraName(const QString& make, const QString& model);
