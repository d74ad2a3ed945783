/*
 * Computes the About window's movements as lists of window rectangles, without touching a window.
 * StartGeometry gives the place where a variant begins, EntranceSteps leads from the present
 * rectangle to the goal, and ExitSteps leads away again. The direction signs in EntranceSteps must
 * match the side StartGeometry chose for the same variant, or a slide would jump to its target in
 * one step. No state is kept between calls: everything comes in through the arguments.
 */
#include "dialogs/AboutMotion.h"

#include "common/WindowPlacement.h"

#include <algorithm>
#include <cmath>

namespace TavoAbout {

namespace {

// The outer height of a window whose client area is this high.
int outerHeight(const tAboutFrame& frame, int clientHeight) {
    return clientHeight + frame.window.height() - frame.client.height();
}

QPoint centred(const tAboutFrame& frame, QSize size) {
    return TavoUnit::PlaceOnWorkArea(frame.workArea, size.width(), size.height(), 0, 0);
}

// A slide by (dx, dy) per step toward the target. When the window moves vertically, the vertical
// coordinate alone ends the slide; the step that would pass the target puts the window on it.
std::vector<QRect> slide(QRect at, QPoint target, int dx, int dy) {
    std::vector<QRect> steps;
    // Needs a nonzero dx or dy, or the loop would not end. From top -209 to 300 by 50, ten steps
    // reach 291 and the eleventh, which would be 341, is set to 300. A window already on its
    // target gets a single step there.
    for (;;) {
        const int top = at.top() + dy, left = at.left() + dx;
        const bool passes = dy != 0 ? (dy > 0 ? top > target.y() : top < target.y())
                                    : (dx > 0 ? left > target.x() : left < target.x());
        if (passes) {
            if (dy != 0)
                at.moveTop(target.y());
            if (dx != 0)
                at.moveLeft(target.x());
            steps.push_back(at);
            return steps;
        }
        at.moveTo(left, top);
        steps.push_back(at);
    }
}

std::vector<QRect> grow(QRect at, const tAboutFrame& frame) {
    const QSize design = frame.window;
    const int stepY = kGrowStep;
    // Keeps the proportions of the design: 460 by 209 gives 460 / 209 x 5, rounded to 11 pixels in
    // width for 5 in height.
    const int stepX = static_cast<int>(std::lround(double(design.width()) / design.height() * kGrowStep));
    std::vector<QRect> steps;
    for (;;) {
        // Centred for its present size, then grown to the right and downward.
        at.moveTopLeft(centred(frame, at.size()));
        if (at.width() + stepX > design.width() || at.height() + stepY > design.height()) {
            // Ends on the exact design size instead of overshooting it, centred by the outer size,
            // whereas the slides aim at TargetOf, which centres the client size.
            steps.emplace_back(centred(frame, design), design);
            return steps;
        }
        at.setSize(at.size() + QSize(stepX, stepY));
        steps.push_back(at);
    }
}

} // namespace

int VariantOfSecond(int second) {
    return second % kVariantCount;
}

QPoint TargetOf(const tAboutFrame& frame) {
    return centred(frame, frame.client);
}

int SlideStepXOf(QPoint target, int slideStep) {
    if (target.y() == 0)
        return slideStep;
    // A target of (400, 300) with a step of 50 gives 66.7, rounded to 67.
    return std::max(1, static_cast<int>(std::lround(double(target.x()) / target.y() * slideStep)));
}

QRect StartGeometry(int variant, const tAboutFrame& frame) {
    const QPoint target = TargetOf(frame);
    const int w = frame.window.width(), h = frame.window.height();
    const int ww = frame.workArea.width(), wh = frame.workArea.height();
    switch (variant) {
    case 0:
        return {target, QSize(w, outerHeight(frame, 1))};
    case 1:
        return {QPoint(target.x(), -h), frame.window};
    case 2:
        return {QPoint(ww, -h), frame.window};
    case 3:
        return {QPoint(ww, target.y()), frame.window};
    case 4:
        return {QPoint(ww, wh), frame.window};
    case 5:
        return {QPoint(target.x(), wh), frame.window};
    case 6:
        return {QPoint(-w, wh), frame.window};
    case 7:
        return {QPoint(-w, target.y()), frame.window};
    case 8:
        return {QPoint(-w, -h), frame.window};
    default:
        return {centred(frame, frame.minimum), frame.minimum};
    }
}

std::vector<QRect> EntranceSteps(int variant, const QRect& from, const tAboutFrame& frame) {
    const QPoint target = TargetOf(frame);
    const int s = kSlideStep, sx = SlideStepXOf(target, kSlideStep);
    switch (variant) {
    case 0: {
        std::vector<QRect> steps;
        const int extra = frame.window.height() - frame.client.height();
        // Starts from the present client height, so a window already at full height gets one step,
        // not a new unrolling. The top left corner stays where it is.
        for (int client = from.height() - extra; client <= frame.client.height(); ++client)
            steps.emplace_back(from.topLeft(), QSize(from.width(), outerHeight(frame, client)));
        return steps;
    }
    case 1:
        return slide(from, target, 0, s);
    case 2:
        return slide(from, target, -sx, s);
    case 3:
        return slide(from, target, -sx, 0);
    case 4:
        return slide(from, target, -sx, -s);
    case 5:
        return slide(from, target, 0, -s);
    case 6:
        return slide(from, target, sx, -s);
    case 7:
        return slide(from, target, sx, 0);
    case 8:
        return slide(from, target, sx, s);
    default:
        return grow(from, frame);
    }
}

std::vector<QRect> ExitSteps(int variant, const QRect& from, const tAboutFrame& frame) {
    std::vector<QRect> steps;
    if (variant == 0) {
        for (int client = frame.client.height(); client >= 1; --client)
            steps.emplace_back(from.topLeft(), QSize(from.width(), outerHeight(frame, client)));
        return steps;
    }
    // From top 300 on a screen 1080 high this makes 16 steps, the last at 1100. A window already
    // below the screen gets none.
    for (QRect at = from; at.top() < frame.screenHeight;) {
        at.moveTop(at.top() + kSlideStep);
        steps.push_back(at);
    }
    return steps;
}

} // namespace TavoAbout
