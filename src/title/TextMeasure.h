#pragma once

#include <QFont>
#include <QString>

#include <cstdint>
#include <functional>

// Text measuring, always at 96 dots per inch so that the preview, the saved picture and the
// command line agree to the pixel on every screen.
namespace TavoUnit {

// The width of Text in one line ("&" and tabs taken literally).
int TextWidthOf(const QString& text, const QFont& font);

// The height of one line of the font.
int LineHeightOf(const QFont& font);

// Path shortened to fit MaxWidth: the folders after the root (or drive) give way to "..." from
// the left, one at a time, then the root, then the ".../"; the file name itself never shortens.
QString ShortenPath(const QString& path, const QFont& font, int maxWidth);
// The same with any measure of a text's width (the font's, or a test's).
QString ShortenPath(const QString& path, const std::function<int(const QString&)>& widthOf, int maxWidth);

// Where Text starts in a strip Width wide: 0 for left (0), the rest for right (1), half of it,
// rounded toward zero, for centre (2). Negative when the text is wider than the strip. The
// alignment counts as its low byte; other values align left.
int AlignedTextLeft(const QString& text, std::int32_t alignment, int width, const QFont& font);

} // namespace TavoUnit
