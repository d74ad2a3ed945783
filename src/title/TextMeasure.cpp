#include "title/TextMeasure.h"

#include <QFontMetrics>
#include <QImage>
#include <QStringList>

#include <vector>

namespace TavoUnit {

namespace {

// The measuring surface: a tiny image at 96 dpi, the resolution of the pictures drawn.
const QImage& measureCanvas() {
    static const QImage canvas = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        return image;
    }();
    return canvas;
}

} // namespace

int TextWidthOf(const QString& text, const QFont& font) {
    return QFontMetrics(font, &measureCanvas()).horizontalAdvance(text);
}

int LineHeightOf(const QFont& font) {
    return QFontMetrics(font, &measureCanvas()).height();
}

QString ShortenPath(const QString& path, const QFont& font, int maxWidth) {
    return ShortenPath(
        path, [&font](const QString& text) { return TextWidthOf(text, font); }, maxWidth);
}

QString ShortenPath(const QString& path, const std::function<int(const QString&)>& widthOf, int maxWidth) {
    if (widthOf(path) <= maxWidth)
        return path;
    const QChar separator = path.contains(QLatin1Char('\\')) && !path.contains(QLatin1Char('/'))
                                ? QLatin1Char('\\')
                                : QLatin1Char('/');
    const qsizetype lastSeparator = path.lastIndexOf(separator);
    if (lastSeparator < 0)
        return path;
    const QString fileName = path.mid(lastSeparator + 1);
    // Where each folder after the root starts; the file name's start ends the list. The root is
    // "C:" of a drive path, "" of an absolute path; a relative path has none.
    const qsizetype firstSeparator = path.indexOf(separator);
    const QStringView first = QStringView(path).left(firstSeparator);
    const bool hasRoot = first.isEmpty() || first.endsWith(QLatin1Char(':'));
    std::vector<qsizetype> starts;
    if (!hasRoot)
        starts.push_back(0);
    for (qsizetype at = firstSeparator; at >= 0; at = path.indexOf(separator, at + 1))
        starts.push_back(at + 1);
    const QString lead =
        (hasRoot ? first.toString() + separator : QString()) + QStringLiteral("...") + separator;
    // The folders give way from the left: `dropped` of them gone. Each shorter candidate is
    // narrower, so the fewest that fit are found by halving, measuring a few candidates instead
    // of every one (a path of thousands of folders once took minutes).
    const auto candidate = [&](std::size_t dropped) {
        return lead + path.mid(starts[dropped]);
    };
    const std::size_t folders = starts.size() - 1;
    std::size_t low = 1, high = folders; // the answer lies in [low, high], if anywhere
    if (folders == 0 || widthOf(candidate(high)) > maxWidth) {
        low = folders + 1; // not even with every folder gone
    } else {
        while (low < high) {
            const std::size_t middle = low + (high - low) / 2;
            if (widthOf(candidate(middle)) <= maxWidth)
                high = middle;
            else
                low = middle + 1;
        }
    }
    if (low <= folders)
        return candidate(low);
    if (hasRoot) { // then the root goes: "C:\\...\\f.jpg" and "/.../f.jpg" become ".../f.jpg"
        const QString dotsAndName = QStringLiteral("...") + separator + fileName;
        if (widthOf(dotsAndName) <= maxWidth)
            return dotsAndName;
    }
    return fileName;
}

int AlignedTextLeft(const QString& text, std::int32_t alignment, int width, const QFont& font) {
    const int rest = width - TextWidthOf(text, font);
    switch (alignment & 0xFF) {
    case 1:
        return rest;
    case 2:
        return rest / 2; // C++ division rounds toward zero, as wanted
    default:
        return 0;
    }
}

} // namespace TavoUnit
