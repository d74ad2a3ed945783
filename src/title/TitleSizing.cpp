#include "title/TitleSizing.h"

#include "title/TextMeasure.h"
#include "title/TitleLayout.h"

#include <algorithm>
#include <cmath>

namespace {

int lineHeightAt(tTitleSettings settings, int points) {
    settings.Size = points;
    return TavoUnit::LineHeightOf(TitleFont(settings));
}

} // namespace

tTitleSettings SizedForPicture(tTitleSettings settings, QSize picture, std::optional<double> linePercent,
                               std::optional<double> borderPercent) {
    if (borderPercent) {
        const double shorter = std::min(picture.width(), picture.height());
        settings.BorderSize = std::clamp(int(std::lround(*borderPercent * shorter / 100)), 0, kMaxBorderSize);
    }
    if (linePercent) {
        // The point size whose line comes nearest the wanted height; line heights grow with the
        // size, so the first size that reaches it or the one before.
        const double wanted = *linePercent * picture.height() / 100;
        int low = kMinFontPoints, high = kMaxFontPoints;
        while (low < high) {
            const int mid = (low + high) / 2;
            if (lineHeightAt(settings, mid) >= wanted)
                high = mid;
            else
                low = mid + 1;
        }
        if (low > kMinFontPoints && std::abs(lineHeightAt(settings, low - 1) - wanted) <=
                                        std::abs(lineHeightAt(settings, low) - wanted))
            --low;
        settings.Size = low;
    }
    return settings;
}
