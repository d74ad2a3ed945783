#pragma once

#include "title/TitleLayout.h"

#include "app/TitleCommandLine.h"
#include "picture/SavePicture.h"
#include "settings/ImageParams.h"

#include <QString>

#include <cstdio>
#include <optional>

// ornalis-title: composes every input of a job and writes it, job.jobs files at once; returns the
// exit status (0 every file written, 1 some failed). Messages go to err, one line per failed
// file, in the inputs' order.
int RunTitleJob(const tTitleJob& job, const tTitleSettings& settings, const tImageParams& params,
                std::FILE* err);

// The progress display's text: files done of all, the rate and the time left when known.
QString ProgressLine(qsizetype done, qsizetype total, double seconds);

// The file written for an input: the --output name or the input's name, with the type's
// extension (in the --output-dir folder for the latter).
QString OutputPathFor(const tTitleJob& job, const QString& input, std::uint8_t saveType);

// What the command line adds for each picture: a title with placeholders, sizes relative to the
// picture, the metadata carried over.
struct tPictureTitling {
    const tTitleTemplate* titleTemplate = nullptr; // none: the title as given
    std::optional<double> fontSizePercent, borderPercent;
    bool keepMetadata = false;
    bool stripGps = false; // of the metadata kept, the GPS block is left out
    bool lossless = false; // a JPEG's blocks copied into a JPEG (LosslessJpeg.h)
};

// Composes one picture file into another, exactly as the program saves it. replace: whether a
// file of the target's name may be replaced (Never: TargetTaken when the name was taken during
// the work). Returns the layout the file was made with.
tTitleLayout ComposeTitledFile(const QString& input, const QString& target, std::uint8_t saveType,
                               const tTitleSettings& settings, const QString& title,
                               const tImageParams& params, const tPictureTitling& titling = {},
                               TavoUnitGraphics::tReplace replace = TavoUnitGraphics::tReplace::Allowed);
