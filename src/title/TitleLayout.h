#pragma once

#include "settings/TitleSettings.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>

// The geometry of the composed picture: the border round everything, the picture at its natural
// size and the title strip, as wide as the picture and one line of the title font high, above
// or below it. The preview and the saved file both take it from here.
struct tTitleLayout {
    int border = 0;     // B
    int lineHeight = 0; // T
    int titleWidth = 0; // TW
    // W x H = (P + 2B) x (Q + 2B + T), worked out in 64 bits: the writers' gate
    // (CanvasRefusal) looks at these. canvas is the same size when it fits a QSize, else empty.
    qint64 canvasWidth = 0;
    qint64 canvasHeight = 0;
    QSize canvas;
    QRect picture;    // P x Q
    QRect strip;      // P x T
    int textLeft = 0; // where the title starts inside the strip
    int textTop = 0;  // and how far below the strip's top (a strip taller than the line)

    friend bool operator==(const tTitleLayout&, const tTitleLayout&) = default;
};

// The title font of the settings: face, size in points (held to 1..1000), styles; antialiased, without
// hinting or sub-pixel tricks, so it draws the same on every screen and headless.
QFont TitleFont(const tTitleSettings& settings);

tTitleLayout LayoutTitle(QSize picture, const tTitleSettings& settings, const QFont& font,
                         const QString& title);
