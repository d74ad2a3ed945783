#pragma once

#include <QSize>

// How large the preview shows the composed picture: at its natural size (the saved file's own
// pixels), fitted to the room the window has, or at a step between. Pure rules; the window keeps
// the choice for the run.
namespace TavoUnitGraphics {

enum class tViewMode { Natural, Fitted, Stepped };

struct tViewScale {
    tViewMode mode = tViewMode::Natural;
    double scale = 1.0; // of the natural size, (0, 1]
};

// The scale that shows the whole canvas in the room, never above 1 (a small picture is shown at
// its natural size).
double FittedScale(QSize canvas, QSize room);

// The canvas at a scale: each side rounded, at least one pixel.
QSize ScaledSize(QSize canvas, double scale);

// The next view in, towards the natural size, and out, towards the fitted one: the steps are
// 100, 75, 50, 33, 25, 16.7, 12.5 ... percent, and the fitted scale stands among them.
tViewScale ZoomedIn(const tViewScale& view, double fitted);
tViewScale ZoomedOut(const tViewScale& view, double fitted);

// The scale as the status line shows it: whole percent, at least 1, below 100 while below 1.
int ScalePercent(double scale);

} // namespace TavoUnitGraphics
