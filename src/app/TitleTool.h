#pragma once

#include "title/TitleLayout.h"

#include "app/TitleCommandLine.h"
#include "picture/road/SavePicture.h"
#include "picture/road/TitlingPlan.h"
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

// Titles one picture file into another, exactly as the program saves it (TitlingPlan.h); input
// and target may be standard's ("-"). replace: whether a file of the target's name may be
// replaced (Never: TargetTaken when the name was taken during the work). Returns the layout the
// file was made with.
tTitleLayout ComposeTitledFile(const QString& input, const QString& target,
                               const TavoUnitGraphics::tTitlingRequest& request,
                               TavoUnitGraphics::tReplace replace = TavoUnitGraphics::tReplace::Allowed);
