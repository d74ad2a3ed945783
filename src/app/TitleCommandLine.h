#pragma once

#include "settings/TitleSettings.h"
#include "title/TitleTemplate.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// The name that stands for standard input (as an input) and standard output (as --output).
inline const QString kStandardStream = QStringLiteral("-");

// What the command line writes where the settings file has no JPG_Quality or PNG_Level key.
inline constexpr std::uint8_t kCommandLineJpegQuality = 90;
inline constexpr std::uint8_t kCommandLinePngLevel = 6;

// The command line of ornalis-title, parsed: what to compose and where to write it. Anything not
// given comes from the program's settings file.
struct tTitleJob {
    QStringList inputs;
    QString output;    // -o, with exactly one input
    QString outputDir; // -d, any number of inputs
    QString title;
    tTitleTemplate titleTemplate;         // the title with its placeholders, parsed
    std::optional<std::uint8_t> saveType; // 1 GIF, 2 JPEG, 3 BMP, 4 PNG
    std::optional<std::uint8_t> location; // 0 above, 1 below
    std::optional<std::int32_t> alignment;
    std::optional<QString> fontName;
    std::optional<std::int32_t> fontSize;
    std::optional<double> fontSizePercent; // --size N%: the line's height, of the picture's height
    bool regular = false;                  // clear the styles of the settings first
    bool bold = false, italic = false, underline = false, strikeOut = false;
    std::optional<tColor> color, background, borderColor;
    std::optional<std::int32_t> border;
    std::optional<double> borderPercent; // --border N%: of the picture's shorter side
    bool keepMetadata = false;
    bool stripGps = false; // with keepMetadata: the GPS block left out
    bool lossless = false; // JPEG to JPEG, the picture's blocks copied
    std::optional<std::int32_t> quality, pngLevel;
    bool keepDate = false;
    std::optional<int> jobs; // -j: files at once (default: the processors online)
    QString settingsFile;
    bool force = false;
    bool quiet = false;
    bool help = false;
    bool version = false;
};

struct tTitleJobParse {
    tTitleJob job;
    QString error; // empty when the command line is usable
};

tTitleJobParse ParseTitleCommandLine(const QStringList& arguments);

QString TitleCommandLineHelp();

// "#RRGGBB" or one of the 16 standard colour names (any case), as a 0x00BBGGRR colour.
std::optional<tColor> ParseColorName(const QString& text);

// gif, jpeg (jpg), bmp, png -> 1..4.
std::optional<std::uint8_t> SaveTypeOfName(const QString& name);

// The save type an output file name asks for by its extension.
std::optional<std::uint8_t> SaveTypeOfPath(const QString& path);

// Applies the command line's choices over the settings' title look.
tTitleSettings ApplyTitleJob(const tTitleJob& job, tTitleSettings settings);
