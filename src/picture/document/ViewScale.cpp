/*
 * Works out the preview's zoom: FittedScale finds the scale at which the canvas fits, the zoom
 * functions move from the current view to a neighbouring one, and ScaledSize and ScalePercent turn
 * a scale into pixels and a label. Nothing is stored here, so callers pass in the view and the
 * fitted scale.
 */
#include "picture/document/ViewScale.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace TavoUnitGraphics {

namespace {

// Must stay in descending order: ZoomedIn searches from the back for the next larger step,
// ZoomedOut from the front for the next smaller.
constexpr std::array kSteps{1.0,      0.75,     0.5,       1.0 / 3,   0.25,     1.0 / 6,
                            0.125,    1.0 / 12, 1.0 / 16,  1.0 / 24,  1.0 / 32, 1.0 / 48,
                            1.0 / 64, 1.0 / 96, 1.0 / 128, 1.0 / 192, 1.0 / 256};
constexpr double kSame = 1e-6; // scales closer than this are one

tViewScale viewAt(double scale, double fitted) {
    // Tested first, so a picture that fits at full size counts as Natural, not Fitted.
    if (scale >= 1 - kSame)
        return {tViewMode::Natural, 1.0};
    if (std::abs(scale - fitted) < kSame)
        return {tViewMode::Fitted, fitted};
    return {tViewMode::Stepped, scale};
}

} // namespace

double FittedScale(QSize canvas, QSize room) {
    if (canvas.isEmpty() || room.isEmpty())
        return 1.0;
    // (A side that comes out under a pixel keeps one: ScaledSize.)
    return std::min({1.0, double(room.width()) / canvas.width(), double(room.height()) / canvas.height()});
}

QSize ScaledSize(QSize canvas, double scale) {
    const auto side = [scale](int length) {
        return std::max(1, int(std::lround(length * scale)));
    };
    return canvas.isEmpty() ? canvas : QSize(side(canvas.width()), side(canvas.height()));
}

tViewScale ZoomedIn(const tViewScale& view, double fitted) {
    // From 0.25 with fitted 0.3, the next step 1/3 is cut to 0.3, so the fitted view is not jumped
    // over.
    for (auto step = kSteps.rbegin(); step != kSteps.rend(); ++step)
        if (*step > view.scale + kSame)
            return viewAt(view.scale < fitted - kSame ? std::min(*step, fitted) : *step, fitted);
    return viewAt(1.0, fitted);
}

tViewScale ZoomedOut(const tViewScale& view, double fitted) {
    if (view.scale <= fitted + kSame)
        return viewAt(fitted, fitted); // no smaller than the whole picture
    for (const double step : kSteps)
        if (step < view.scale - kSame)
            return viewAt(std::max(step, fitted), fitted);
    return viewAt(fitted, fitted);
}

int ScalePercent(double scale) {
    // 0.996 rounds to 100 and is shown as 99; 1/256 rounds to 0 and is shown as 1.
    const int percent = std::max(1, int(std::lround(scale * 100)));
    return scale < 1.0 ? std::min(percent, 99) : percent; // a smaller view never reads 100 %
}

} // namespace TavoUnitGraphics
