#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <vector>

// How the About window enters and leaves the screen, as plain geometry: the window only plays
// these positions and sizes, one step after the other.
namespace TavoAbout {

inline constexpr int kVariantCount = 10;
inline constexpr int kSlideStep = 50; // pixels per step of the slides and of every exit
inline constexpr int kGrowStep = 5;   // pixels per step in height while the window grows (variant 9)

// The window as designed and the screen it enters.
struct tAboutFrame {
    QRect workArea;       // the primary screen less its panels
    int screenHeight = 0; // the exit slides go on until the top passes it
    QSize window;         // outer size as designed
    QSize client;         // the designed client size (the window less its caption bar and edges)
    QSize minimum;        // the smallest window there is: variant 9 grows from it
};

// The entrance is chosen by the second of the local time.
int VariantOfSecond(int second);

// TargetLeft and TargetTop: where the window goes, the place that centres the client size on
// the work area.
QPoint TargetOf(const tAboutFrame& frame);

// SlideStepX: the horizontal step that keeps the diagonal slides on the line to the target,
// TargetLeft / TargetTop x SlideStep. With the target at the top of the work area (a work area
// not taller than the window) that ratio has no value, and the step is SlideStep itself, a slide
// at 45 degrees. The step is never below one pixel, so the horizontal slides always arrive.
int SlideStepXOf(QPoint target, int slideStep);

// Where the window shows itself before its entrance.
QRect StartGeometry(int variant, const tAboutFrame& frame);

// The geometries the entrance goes through from the window's present one; the last is where it
// ends. It also serves a window the user has moved: it glides back by the same rules.
std::vector<QRect> EntranceSteps(int variant, const QRect& from, const tAboutFrame& frame);

// The geometries of the exit: variant 0 shrinks the client height to one pixel, every other
// variant slides the window down until its top has passed the screen's height.
std::vector<QRect> ExitSteps(int variant, const QRect& from, const tAboutFrame& frame);

// Variant 0 grows and shrinks a pixel at a time without pausing; the others pause between steps.
inline bool PausesBetweenSteps(int variant) {
    return variant != 0;
}

} // namespace TavoAbout
