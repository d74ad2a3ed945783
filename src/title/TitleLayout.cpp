/*
 * Turns the title settings into a font and works out where the border, picture and title strip lie
 * on the canvas. LayoutTitle measures with the font it is given, so its numbers hold only for
 * drawing with that same font. The sizes come first, then the range check, and the rectangles
 * last.
 */
#include "title/TitleLayout.h"

#include "title/TextMeasure.h"

#include <algorithm>
#include <limits>

QFont TitleFont(const tTitleSettings& settings) {
    QFont font(settings.Name);
    font.setPointSize(std::clamp(settings.Size, kMinFontPoints, kMaxFontPoints));
    font.setBold(settings.Style.bold);
    font.setItalic(settings.Style.italic);
    font.setUnderline(settings.Style.underline);
    font.setStrikeOut(settings.Style.strikeOut);
    font.setKerning(true);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
    return font;
}

tTitleLayout LayoutTitle(QSize picture, const tTitleSettings& settings, const QFont& font,
                         const QString& title) {
    tTitleLayout layout;
    // A negative width from a hand-edited settings file draws no border rather than a broken one.
    const int b = std::max(0, settings.BorderSize);
    const int p = picture.width();
    const int q = picture.height();
    const int t = TavoUnit::LineHeightOf(font);

    layout.border = b;
    layout.lineHeight = t;
    layout.titleWidth = TavoUnit::TextWidthOf(title.isEmpty() ? QStringLiteral(" ") : title, font);
    layout.canvasWidth = qint64(p) + 2 * qint64(b);
    layout.canvasHeight = qint64(q) + 2 * qint64(b) + qint64(t);
    constexpr qint64 kMaxSide = std::numeric_limits<int>::max();
    // On this early return strip and picture stay empty and textLeft stays 0; beyond it the casts
    // to int lose nothing.
    if (layout.canvasWidth > kMaxSide || layout.canvasHeight > kMaxSide) {
        layout.canvas = QSize(0, 0); // nothing of it can be made; the gate says why
        return layout;
    }
    layout.canvas = QSize(int(layout.canvasWidth), int(layout.canvasHeight));
    const bool above = settings.Location == 0;
    // For a 600 x 400 picture with b = 10 and t = 20, a strip above starts at y = 10 and the
    // picture at 30; otherwise the picture starts at 10 and the strip at 410.
    layout.strip = QRect(b, above ? b : b + q, p, t);
    layout.picture = QRect(b, above ? b + t : b, p, q);
    layout.textLeft = TavoUnit::AlignedTextLeft(title, settings.Alignment, p, font);
    return layout;
}
