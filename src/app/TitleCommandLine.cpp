/*
 * Turns the arguments of ornalis-title into a job and lays that job over the title settings.
 * ParseTitleCommandLine reads the options, checks them against each other and stops at the first
 * mistake, leaving its text in the result's error. Small helpers turn one text each into a number,
 * a percentage, a colour or a save type, and answer nullopt for what they cannot accept. What the
 * user did not give stays unset in the job, so that ApplyTitleJob, called afterwards with the
 * settings, can tell "not given" from a given 0. The help text is written by hand and takes its
 * formats and border limits from the same tables and constants the checks use.
 */
#include "app/TitleCommandLine.h"

#include "picture/codecs/CodecTable.h"

#include "picture/road/SavePicture.h"
#include "settings/TavoLanguage.h"
#include "title/StandardColors.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace {

// Both limits are inclusive. Text that is no whole number, or one too large for an int, clears ok
// and gives nullopt just as a value out of range does, so "3%" fails here and can be tried as a
// percentage next.
std::optional<std::int32_t> integerIn(const QString& text, std::int32_t low, std::int32_t high) {
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

// "3%" or "2.5%", 0 to 100 (above 0 when zero is not allowed); nullopt for anything else, also
// for a number without "%".
std::optional<double> percentOf(const QString& text, bool zeroAllowed) {
    // The percent sign must be the very last character: "3 %" passes, because the number is
    // trimmed after the sign is cut off, but "3% " with a space behind it does not.
    if (!text.endsWith(QLatin1Char('%')))
        return std::nullopt;
    bool ok = false;
    const double value = text.chopped(1).trimmed().toDouble(&ok);
    if (!ok || !(value >= 0 && value <= 100) || (value == 0 && !zeroAllowed))
        return std::nullopt;
    return value;
}

} // namespace

// Takes "#RRGGBB" or a standard colour's English name in any letter case, with spaces around it
// ignored. Anything else gives nullopt, which the parser reports as a bad colour.
std::optional<tColor> ParseColorName(const QString& text) {
    const QString t = text.trimmed();
    if (t.size() == 7 && t.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        // A text of seven characters starting with # is judged as hex only: "#GG0000" ends in
        // nullopt and is not looked up among the names.
        const uint rgb = t.mid(1).toUInt(&ok, 16);
        if (!ok)
            return std::nullopt;
        // tColor holds red in the low byte and blue in the third, the reverse of the typed order,
        // so the outer bytes change places and green stays. "#FF8000" is read as 0xFF8000 and
        // becomes 0x0080FF.
        return static_cast<tColor>(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
    }
    // The index found in the names is used in StandardColors, so both tables must keep the same
    // order and StandardColors may not be the shorter one. Names are compared in English whatever
    // language the program shows.
    for (std::size_t i = 0; i < TavoLanguage::ColorNameTexts.size(); ++i)
        if (t.compare(QLatin1String(TavoLanguage::ColorNameTexts[i].english()), Qt::CaseInsensitive) == 0)
            return StandardColors[i];
    return std::nullopt;
}

std::optional<std::uint8_t> SaveTypeOfName(const QString& name) {
    // Only a type the program writes: a format it only reads is no --type.
    if (const TavoUnitGraphics::tCodec* codec = TavoUnitGraphics::CodecNamed(name); codec && codec->write)
        return codec->saveType;
    return std::nullopt;
}

// Only the part after the last dot counts, so "sea.old.png" is judged by "png". The file need not
// exist, as only the name is looked at.
std::optional<std::uint8_t> SaveTypeOfPath(const QString& path) {
    return SaveTypeOfName(QFileInfo(path).suffix());
}

namespace {

// "GIF, JPEG, BMP, PNG": the formats the program reads and writes.
QString FormatNames() {
    QStringList names;
    for (const TavoUnitGraphics::tCodec* codec : TavoUnitGraphics::CodecTable())
        names << QLatin1String(codec->name);
    return names.join(QStringLiteral(", "));
}

} // namespace

// All four values go into one arg call, which fills the places in a single pass, so a % inside an
// inserted text is not taken for another place. The % signs in "%Y-%m-%d" and "N%" stay because no
// digit follows them. The colour names and the quality, PNG level and default values are typed out
// here and must be changed together with the tables and checks they describe.
QString TitleCommandLineHelp() {
    return QStringLiteral(
               "Usage: ornalis-title [OPTIONS] INPUT...\n"
               "Puts a one-line title and a border on pictures (%1), as Ornalis does.\n"
               "Everything not given here comes from Ornalis' settings file. An INPUT of - is read\n"
               "from standard input (with --output).\n"
               "\n"
               "  -o, --output FILE       the file to write (one input only); the type's extension\n"
               "                          replaces FILE's: --type jpeg -o a.png writes a.jpg;\n"
               "                          - writes standard output (then --type is needed)\n"
               "  -d, --output-dir DIR    write each picture into DIR, named after its input\n"
               "  -t, --title TEXT        the title; placeholders are filled in for each picture:\n"
               "                          {name} the file's name, {stem} without its extension,\n"
               "                          {date} or {date:FORMAT} the EXIF capture date, else the\n"
               "                          file's (strftime FORMAT, default %Y-%m-%d), {width},\n"
               "                          {height}, {camera} the make and model (Nikon D750),\n"
               "                          {lens}, {exposure} (1/250 s), {aperture} (f/2.8), {iso},\n"
               "                          {focal} (50 mm), {artist}, {copyright}, {caption} (the\n"
               "                          IPTC caption, else the XMP description or title); a fact\n"
               "                          the picture does not tell gives no text; {{ and }} for braces\n"
               "      --type TYPE         %2 (default: by the output's extension, else jpeg)\n"
               "      --above, --below    where the title stands\n"
               "      --align WHERE       left, center or right\n"
               "      --font NAME         the title's font\n"
               "      --size POINTS       its size; or N% for a line N percent of the picture's height\n"
               "      --regular           no style from the settings file\n"
               "      --bold, --italic, --underline, --strikeout\n"
               "      --color C           the title's colour: #RRGGBB or a standard colour name\n"
               "      --background C      the colour of the strip behind the title\n"
               "      --border N          the border's width in pixels (%3 to %4); or N% of the\n"
               "                          picture's shorter side\n"
               "      --border-color C    the border's colour\n"
               "      --quality N         JPEG quality, 0 to 100 (default: the settings file's, else 90)\n"
               "      --png-level N       PNG compression level, 0 to 9 (default: the settings file's,\n"
               "                          else 6)\n"
               "      --keep-date         give each new file the date of its picture\n"
               "      --keep-metadata     copy the picture's EXIF, XMP and IPTC into a JPEG or PNG\n"
               "                          file (orientation 1, no thumbnail); GIF and BMP carry none\n"
               "      --strip-gps         of the metadata kept, leave out where the picture was taken\n"
               "      --lossless          JPEG to JPEG without decoding the photograph: its blocks are\n"
               "                          copied bit for bit (turned as its EXIF orientation says,\n"
               "                          where they can be); the border grows to a multiple of the\n"
               "                          picture's block size (16 pixels for most photographs) and a\n"
               "                          strip above by less than a block, so the picture starts on\n"
               "                          the file's grid of blocks\n"
               "      --settings FILE     read the defaults from FILE instead (never written)\n"
               "      --force             replace existing files (an input is never replaced)\n"
               "  -j, --jobs N            work on N files at once (default: the processors online);\n"
               "                          the reports keep the inputs' order\n"
               "      --quiet             no progress display\n"
               "  -h, --help              this text\n"
               "      --version           the version\n"
               "\n"
               "Standard colours: Black, Maroon, Green, Olive, Navy, Purple, Teal, Gray, Silver, Red, Lime,\n"
               "Yellow, Blue, Fuchsia, Aqua, White.\n"
               "Pictures of up to 2^31 pixels are read (see the manual for the memory each may take).\n"
               "Exit status: 0 every file written, 1 some failed, 2 a usage error.\n")
        .arg(FormatNames(), TavoUnitGraphics::TypeNames(), QString::number(kMinBorderSize),
             QString::number(kMaxBorderSize));
}

// The first argument is skipped as the program's name, as QCommandLineParser does, so the list
// must include it. Nothing is printed and the process is not ended here; the caller looks at
// error, then at help and version, before using the job. When error is set, the job may be half
// filled.
tTitleJobParse ParseTitleCommandLine(const QStringList& arguments) {
    tTitleJobParse result;
    tTitleJob& job = result.job;
    QCommandLineParser parser;
    // As getopt has it: short options run together and take a value attached ("-j2", "-tSea"),
    // long ones have two dashes ("--title=Sea"); "-title" is -t with the value "itle".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    // A value name that is not empty is what makes Qt expect a value after the option. The "v"
    // itself is not shown, since the help text is our own.
    const auto valued = [](const QStringList& names) {
        return QCommandLineOption(names, QString(), QStringLiteral("v"));
    };
    const QCommandLineOption output = valued({"o", "output"}), outputDir = valued({"d", "output-dir"}),
                             title = valued({"t", "title"}), type = valued({"type"}),
                             align = valued({"align"}), font = valued({"font"}), size = valued({"size"}),
                             color = valued({"color"}), background = valued({"background"}),
                             border = valued({"border"}), borderColor = valued({"border-color"}),
                             quality = valued({"quality"}), pngLevel = valued({"png-level"}),
                             jobs = valued({"j", "jobs"}), settings = valued({"settings"});
    const auto flag = [](const QStringList& names) {
        return QCommandLineOption(names);
    };
    const QCommandLineOption above = flag({"above"}), below = flag({"below"}), regular = flag({"regular"}),
                             bold = flag({"bold"}), italic = flag({"italic"}),
                             underline = flag({"underline"}), strikeOut = flag({"strikeout"}),
                             keepDate = flag({"keep-date"}), keepMetadata = flag({"keep-metadata"}),
                             stripGps = flag({"strip-gps"}), lossless = flag({"lossless"}),
                             force = flag({"force"}), quiet = flag({"quiet"}), help = flag({"h", "help"}),
                             version = flag({"version"});
    parser.addOptions({jobs,     output,   outputDir, title,      type,     align,
                       font,     size,     color,     background, border,   borderColor,
                       quality,  pngLevel, settings,  above,      below,    regular,
                       bold,     italic,   underline, strikeOut,  keepDate, keepMetadata,
                       stripGps, lossless, force,     quiet,      help,     version});

    // An unknown option or a missing value ends here, before help is looked at, so "--help
    // --nonsense" reports the error.
    if (!parser.parse(arguments)) {
        result.error = parser.errorText();
        return result;
    }
    job.help = parser.isSet(help);
    job.version = parser.isSet(version);
    // Returning before the checks lets "--help" or "--version" stand alone, without an input or an
    // output.
    if (job.help || job.version)
        return result;

    const auto fail = [&](const QString& text) {
        result.error = text;
        return result;
    };
    // True means "nothing to complain about": an option not given passes and leaves the field
    // unset. Only a given colour that cannot be read returns false.
    const auto colorOf = [&](const QCommandLineOption& option, std::optional<tColor>& into) {
        if (!parser.isSet(option))
            return true;
        into = ParseColorName(parser.value(option));
        return into.has_value();
    };

    // Qt counts a lone "-" as a positional argument, which is how standard input gets into this
    // list. After "--" everything is positional, so a file named "-x.jpg" can be given that way.
    job.inputs = parser.positionalArguments();
    job.output = parser.value(output);
    job.outputDir = parser.value(outputDir);
    job.title = parser.value(title);
    job.settingsFile = parser.value(settings);
    job.regular = parser.isSet(regular);
    job.bold = parser.isSet(bold);
    job.italic = parser.isSet(italic);
    job.underline = parser.isSet(underline);
    job.strikeOut = parser.isSet(strikeOut);
    job.keepDate = parser.isSet(keepDate);
    job.keepMetadata = parser.isSet(keepMetadata);
    job.stripGps = parser.isSet(stripGps);
    job.lossless = parser.isSet(lossless);
    job.force = parser.isSet(force);
    job.quiet = parser.isSet(quiet);

    if (job.inputs.isEmpty())
        return fail(QStringLiteral("no input picture given"));
    // Equal means both given or neither, and one message serves both cases. From here on exactly
    // one of the two is set.
    if (parser.isSet(output) == parser.isSet(outputDir))
        return fail(QStringLiteral("give either --output FILE or --output-dir DIR"));
    if (parser.isSet(output) && job.inputs.size() != 1)
        return fail(QStringLiteral("--output takes exactly one input; use --output-dir for several"));
    // "-": the picture from standard input, the file to standard output.
    if (job.inputs.contains(kStandardStream) && !parser.isSet(output))
        return fail(QStringLiteral("standard input (-) needs --output"));
    // A stream has no extension to tell the type from. The type detection below relies on this
    // check: without --type it looks at the output's name.
    if (job.output == kStandardStream && !parser.isSet(type))
        return fail(QStringLiteral("standard output (-o -) needs --type"));
    if (parser.isSet(above) && parser.isSet(below))
        return fail(QStringLiteral("--above and --below exclude each other"));
    // 0 is above and 1 is below. With neither option location stays unset and the settings file
    // decides.
    if (parser.isSet(above))
        job.location = 0;
    if (parser.isSet(below))
        job.location = 1;

    // --type wins over the output's extension, so "--type jpeg -o a.png" gives JPEG. With
    // --output-dir and no --type the save type stays unset, and the checks below count that as
    // JPEG.
    if (parser.isSet(type)) {
        job.saveType = SaveTypeOfName(parser.value(type));
        if (!job.saveType)
            return fail(QStringLiteral("unknown --type %1 (%2)")
                            .arg(parser.value(type), TavoUnitGraphics::TypeNames()));
    } else if (parser.isSet(output)) {
        job.saveType = SaveTypeOfPath(job.output);
        if (!job.saveType)
            return fail(QStringLiteral("cannot tell the type from %1; give --type").arg(job.output));
    }
    if (job.lossless) {
        // An unset type passes as JPEG, so the message is reached only when saveType holds a value
        // and may be dereferenced.
        if (job.saveType.value_or(TavoUnitGraphics::stJpeg) != TavoUnitGraphics::stJpeg)
            return fail(QStringLiteral("--lossless writes JPEG files only, not %1")
                            .arg(TavoUnitGraphics::SaveExtension(*job.saveType).mid(1)));
        // A name without an extension is judged by its data, as every input is.
        for (const QString& input : job.inputs)
            if (input != kStandardStream && !QFileInfo(input).suffix().isEmpty() &&
                TavoUnitGraphics::FormatOfExtension(input) != TavoUnitGraphics::tPictureFormat::Jpeg)
                return fail(QStringLiteral("--lossless titles JPEG pictures only: %1 is none").arg(input));
        if (parser.isSet(quality) || parser.isSet(pngLevel))
            return fail(QStringLiteral("--lossless keeps the picture's own quality: leave out --quality and "
                                       "--png-level"));
    }
    // The name written is the output's with the type's extension: that is what may not be a folder.
    if (parser.isSet(output) && job.output != kStandardStream &&
        (job.output.endsWith(QLatin1Char('/')) ||
         QFileInfo(
             TavoUnitGraphics::TargetPathFor(job.output, job.saveType.value_or(TavoUnitGraphics::stJpeg)))
             .isDir()))
        return fail(QStringLiteral("--output %1 is a folder; use --output-dir").arg(job.output));
    // The numbers do not follow the order left, center, right: right is 1 and center is 2. They go
    // into the settings' Alignment unchanged.
    if (parser.isSet(align)) {
        const QString a = parser.value(align).toLower();
        if (a == QLatin1String("left"))
            job.alignment = 0;
        else if (a == QLatin1String("right"))
            job.alignment = 1;
        else if (a == QLatin1String("center") || a == QLatin1String("centre"))
            job.alignment = 2;
        else
            return fail(
                QStringLiteral("unknown --align %1 (left, center or right)").arg(parser.value(align)));
    }
    if (parser.isSet(font)) {
        if (parser.value(font).trimmed().isEmpty())
            return fail(QStringLiteral("--font needs a name"));
        job.fontName = parser.value(font);
    }
    // The assignments inside the condition are meant. "3%" is no integer, so fontSize becomes
    // unset and fontSizePercent 3.0; a plain number within the limits fills fontSize and the
    // second attempt is skipped. At most one of the two is ever set, and "0%" is refused.
    if (parser.isSet(size) &&
        !(job.fontSize = integerIn(parser.value(size), kMinFontPoints, kMaxFontPoints)) &&
        !(job.fontSizePercent = percentOf(parser.value(size), false)))
        return fail(QStringLiteral("--size takes %1 to %2 points, or a share of the picture's height "
                                   "such as 3%")
                        .arg(kMinFontPoints)
                        .arg(kMaxFontPoints));
    // Works like --size, except that "0%" is allowed: the optional then holds 0.0, and the test
    // asks whether there is a value, not whether it is zero.
    if (parser.isSet(border) &&
        !(job.border = integerIn(parser.value(border), kMinBorderSize, kMaxBorderSize)) &&
        !(job.borderPercent = percentOf(parser.value(border), true)))
        return fail(QStringLiteral("--border takes %1 to %2 pixels, or a share of the picture's shorter "
                                   "side such as 1%")
                        .arg(kMinBorderSize)
                        .arg(kMaxBorderSize));
    {
        QString why;
        // The template is parsed once for the whole job, so a mistake in it is reported as an
        // error of the command line. No placeholder is filled in yet.
        const auto parsedTitle = tTitleTemplate::parse(job.title, &why);
        if (!parsedTitle)
            return fail(why);
        job.titleTemplate = *parsedTitle;
    }
    // Without the option the field stays unset, which differs from any number the user could give.
    // Quality and PNG level below follow the same pattern, and there a given 0 is a valid value.
    if (parser.isSet(jobs) && !(job.jobs = integerIn(parser.value(jobs), 1, 256)))
        return fail(QStringLiteral("--jobs takes 1 to 256 files at once"));
    if (parser.isSet(quality) && !(job.quality = integerIn(parser.value(quality), 0, 100)))
        return fail(QStringLiteral("--quality takes 0 to 100"));
    if (parser.isSet(pngLevel) && !(job.pngLevel = integerIn(parser.value(pngLevel), 0, 9)))
        return fail(QStringLiteral("--png-level takes 0 to 9"));
    if (!colorOf(color, job.color))
        return fail(
            QStringLiteral("--color: %1 is not #RRGGBB or a standard colour").arg(parser.value(color)));
    if (!colorOf(background, job.background))
        return fail(QStringLiteral("--background: %1 is not #RRGGBB or a standard colour")
                        .arg(parser.value(background)));
    if (!colorOf(borderColor, job.borderColor))
        return fail(QStringLiteral("--border-color: %1 is not #RRGGBB or a standard colour")
                        .arg(parser.value(borderColor)));
    return result;
}

// The settings come in by value, so the caller's copy is unchanged. Percentages for size and
// border are not applied here: with "--size 3%" Size keeps the settings' value, since the share
// depends on each picture.
tTitleSettings ApplyTitleJob(const tTitleJob& job, tTitleSettings s) {
    if (job.location)
        s.Location = *job.location;
    if (job.alignment)
        s.Alignment = *job.alignment;
    if (job.fontName)
        s.Name = *job.fontName;
    if (job.fontSize)
        s.Size = *job.fontSize;
    // This must come before the four lines below. "--regular --bold" then gives bold alone;
    // cleared afterwards, the style would lose the bold just asked for.
    if (job.regular)
        s.Style = {};
    // The flags can only add to the style: italic settings with "--bold" give bold italic. Taking
    // a style away needs --regular.
    s.Style.bold = s.Style.bold || job.bold;
    s.Style.italic = s.Style.italic || job.italic;
    s.Style.underline = s.Style.underline || job.underline;
    s.Style.strikeOut = s.Style.strikeOut || job.strikeOut;
    if (job.color)
        s.Color = *job.color;
    if (job.background)
        s.Background = *job.background;
    if (job.borderColor)
        s.BorderColor = *job.borderColor;
    if (job.border)
        s.BorderSize = *job.border;
    return s;
}
