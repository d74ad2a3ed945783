#pragma once

#include "settings/TitleSettings.h"

#include <QSize>

#include <optional>

// Sizes given as a share of the picture, so that a folder of pictures of every size gets titles
// that look alike: the title's line as a percentage of the picture's height, the border as a
// percentage of its shorter side. Each stays in the program's ranges: 1 to 1000 points, 0 to
// 127 pixels.
tTitleSettings SizedForPicture(tTitleSettings settings, QSize picture, std::optional<double> linePercent,
                               std::optional<double> borderPercent);
