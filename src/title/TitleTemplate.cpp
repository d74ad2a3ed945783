/*
 * Splits a title into literal and placeholder parts once, then joins those parts with each
 * picture's facts. parse does the checking, so expand has no errors to report: it walks the parts
 * in order, and a fact that is empty adds nothing. The name table serves both the lookup and the
 * list in the error message, while date stands outside it because it alone takes a format. The
 * helpers at the end read EXIF dates and put together the camera's name.
 */
#include "title/TitleTemplate.h"

#include <QStringList>

#include <ctime>

namespace {

// strftime of a local date; the buffer grows for long formats.
QString formatted(const QDateTime& when, const QString& format) {
    if (format.isEmpty() || !when.isValid())
        return {};
    const QDate d = when.date();
    const QTime t = when.time();
    std::tm tm{};
    tm.tm_year = d.year() - 1900;
    tm.tm_mon = d.month() - 1;
    tm.tm_mday = d.day();
    tm.tm_hour = t.hour();
    tm.tm_min = t.minute();
    tm.tm_sec = t.second();
    // Qt counts Monday as 1 to Sunday as 7, strftime Sunday as 0 to Saturday as 6; the remainder
    // turns 7 into 0 and leaves the rest alone.
    tm.tm_wday = d.dayOfWeek() % 7;
    tm.tm_yday = d.dayOfYear() - 1;
    tm.tm_isdst = -1;
    const QByteArray f = format.toLocal8Bit();
    // strftime returns 0 both when the buffer is too small and when the result is empty, so the
    // two cannot be told apart here. The sizes tried are 256, 1024, 4096, 16384 and 65536 bytes.
    for (std::size_t size = 256; size <= 65536; size *= 4) {
        QByteArray out(qsizetype(size), '\0');
        if (const std::size_t n = std::strftime(out.data(), size, f.constData(), &tm); n > 0)
            return QString::fromLocal8Bit(out.constData(), qsizetype(n));
    }
    return {}; // a format that gives nothing (or endlessly much)
}

} // namespace

// The placeholders without a format, by name, in the order the help lists them.
const std::vector<std::pair<QLatin1String, tTitleTemplate::tKind>>& tTitleTemplate::namedKinds() {
    static const std::vector<std::pair<QLatin1String, tKind>> kinds{
        {QLatin1String("name"), tKind::Name},         {QLatin1String("stem"), tKind::Stem},
        {QLatin1String("width"), tKind::Width},       {QLatin1String("height"), tKind::Height},
        {QLatin1String("camera"), tKind::Camera},     {QLatin1String("lens"), tKind::Lens},
        {QLatin1String("exposure"), tKind::Exposure}, {QLatin1String("aperture"), tKind::Aperture},
        {QLatin1String("iso"), tKind::Iso},           {QLatin1String("focal"), tKind::Focal},
        {QLatin1String("artist"), tKind::Artist},     {QLatin1String("copyright"), tKind::Copyright},
        {QLatin1String("caption"), tKind::Caption}};
    return kinds;
}

std::optional<tTitleTemplate::tKind> tTitleTemplate::kindNamed(const QString& name) {
    for (const auto& [known, kind] : namedKinds())
        if (name == known)
            return kind;
    return std::nullopt;
}

QString tTitleTemplate::placeholderList() {
    QStringList names{QStringLiteral("date"), QStringLiteral("date:FORMAT")};
    for (const auto& named : namedKinds())
        names += named.first;
    return names.join(QStringLiteral(", "));
}

std::optional<tTitleTemplate> tTitleTemplate::parse(const QString& text, QString* error) {
    tTitleTemplate result;
    QString literal;
    const auto flush = [&] {
        if (!literal.isEmpty())
            result.parts_.push_back({tKind::Text, literal});
        literal.clear();
    };
    const auto fail = [&](const QString& why) -> std::optional<tTitleTemplate> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A placeholder's own closing brace never gets here, because the loop jumps past it. What
        // arrives is literal text, where the brace must be doubled: "{{name}}" comes out as the
        // text "{name}".
        if (c == QLatin1Char('}')) {
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('}')) {
                literal += c;
                ++i;
                continue;
            }
            return fail(QStringLiteral("a lone } in the title (write }} for a brace)"));
        }
        if (c != QLatin1Char('{')) {
            literal += c;
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == QLatin1Char('{')) {
            literal += c;
            ++i;
            continue;
        }
        const qsizetype close = text.indexOf(QLatin1Char('}'), i + 1);
        if (close < 0)
            return fail(QStringLiteral("a lone { in the title (write {{ for a brace)"));
        // The first closing brace ends the placeholder, so a date format cannot contain one. Names
        // match with case: "{Name}" is unknown.
        const QString inside = text.mid(i + 1, close - i - 1);
        const QString name = inside.section(QLatin1Char(':'), 0, 0);
        tPart part{tKind::Text, {}};
        if (name == QLatin1String("date")) {
            // Only the first colon separates name and format, so "{date:%H:%M}" keeps "%H:%M".
            // "{date:}" has an empty format and expands to nothing, unlike "{date}", which gets
            // the default.
            part = {tKind::Date, inside.contains(QLatin1Char(':')) ? inside.section(QLatin1Char(':'), 1)
                                                                   : QStringLiteral("%Y-%m-%d")};
        } else if (inside.contains(QLatin1Char(':'))) {
            return fail(QStringLiteral("{%1} takes no format in the title").arg(inside));
        } else if (const auto kind = kindNamed(name)) {
            part.kind = *kind;
        } else {
            return fail(
                QStringLiteral("unknown placeholder {%1} in the title (%2)").arg(inside, placeholderList()));
        }
        // The literal gathered so far has to go in before the placeholder to keep the order: "Size
        // {width}" becomes the text "Size " and then the width.
        flush();
        result.parts_.push_back(part);
        i = close;
    }
    flush();
    return result;
}

// Doubled braces end up in text parts, so a title such as "{{x}}" counts as having no
// placeholders.
bool tTitleTemplate::hasPlaceholders() const {
    for (const tPart& part : parts_)
        if (part.kind != tKind::Text)
            return true;
    return false;
}

bool tTitleTemplate::showsPhotoFacts() const {
    for (const tPart& part : parts_) {
        switch (part.kind) {
        case tKind::Text:
        case tKind::Name:
        case tKind::Stem:
        case tKind::Width:
        case tKind::Height:
            break;
        case tKind::Date:
            // Reads the format in pairs, so that the second sign of "%%" does not start a
            // conversion: "%%Y" is plain text, while "%%%Y" has a percent sign and then a year. A
            // single "%" at the very end does not count.
            for (qsizetype i = 0; i + 1 < part.text.size(); ++i) {
                if (part.text[i] != QLatin1Char('%'))
                    continue;
                if (part.text[i + 1] != QLatin1Char('%'))
                    return true;
                ++i; // "%%" is a percent sign
            }
            break;
        // A kind added to the enum counts as a photo fact unless it is listed above.
        default: // the camera and the facts of the metadata
            return true;
        }
    }
    return false;
}

QString tTitleTemplate::expand(const tTitleFacts& facts) const {
    QString out;
    for (const tPart& part : parts_) {
        switch (part.kind) {
        case tKind::Text:
            out += part.text;
            break;
        case tKind::Name:
            out += facts.name;
            break;
        case tKind::Stem:
            out += facts.stem;
            break;
        case tKind::Date:
            // The capture date wins whenever it is valid; if the file's date is invalid too,
            // formatted gives an empty text.
            out += formatted(facts.captureDate.isValid() ? facts.captureDate : facts.fileDate, part.text);
            break;
        case tKind::Width:
            out += QString::number(facts.width);
            break;
        case tKind::Height:
            out += QString::number(facts.height);
            break;
        case tKind::Camera:
            out += CameraName(facts.make, facts.model);
            break;
        case tKind::Lens:
            out += facts.lens;
            break;
        case tKind::Exposure:
            out += facts.exposure;
            break;
        case tKind::Aperture:
            out += facts.aperture;
            break;
        case tKind::Iso:
            out += facts.iso;
            break;
        case tKind::Focal:
            out += facts.focal;
            break;
        case tKind::Artist:
            out += facts.artist;
            break;
        case tKind::Copyright:
            out += facts.copyright;
            break;
        case tKind::Caption:
            out += facts.caption;
            break;
        }
    }
    return out;
}

QDateTime ExifDateTime(const QString& text) {
    // A stamp of zeros, "0000:00:00 00:00:00", names no real day and so comes back invalid, which
    // lets expand fall back to the file's date.
    const QDateTime when = QDateTime::fromString(text.trimmed(), QStringLiteral("yyyy:MM:dd HH:mm:ss"));
    return when.isValid() ? when : QDateTime();
}

QString CameraName(const QString& make, const QString& model) {
    const QString m = make.simplified(), mo = model.simplified();
    if (m.isEmpty())
        return mo;
    if (mo.isEmpty())
        return m;
    const QString brand = m.section(QLatin1Char(' '), 0, 0);
    const QString modelFirst = mo.section(QLatin1Char(' '), 0, 0);
    // Whole first words are compared, not prefixes. "SONY" with "ILCE-7M3" differs and gives "SONY
    // ILCE-7M3", with the make left in its capitals.
    if (modelFirst.compare(brand, Qt::CaseInsensitive) != 0)
        return m + QLatin1Char(' ') + mo;
    // A brand shouted in capitals (NIKON, SONY, OLYMPUS) is written as a name; short ones are
    // initials (HP, LG, DJI) and others (Canon, GoPro) stay as the model writes them.
    QString name = modelFirst;
    // The comparison with the lower-case form demands at least one letter, so a word of digits is
    // not taken for a shouted brand.
    const bool shouted = name.size() > 3 && name == name.toUpper() && name != name.toLower();
    if (shouted)
        name = name.left(1) + name.mid(1).toLower();
    // The cut falls right after the first word, so the blank before the rest is kept: "NIKON D750"
    // leaves " D750" to follow "Nikon".
    return name + mo.mid(modelFirst.size());
}
