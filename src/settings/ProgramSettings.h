#pragma once

#include "settings/ImageParams.h"
#include "settings/TitleSettings.h"

namespace uData {

// Everything the settings file remembers.
struct tProgramSettings {
    bool Language = false; // false English, true Russian
    bool Show = true;      // show the warning dialogs
    tTitleSettings Title;
    tImageParams ImageParams;
    bool ImageParamsSaved = false; // [Image Params] has been written at least once

    friend bool operator==(const tProgramSettings&, const tProgramSettings&) = default;
};

// The title look that "Set default parameters" brings back and a first start uses.
inline const tTitleSettings DefaultTitleSettings{};

} // namespace uData
