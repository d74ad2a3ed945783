#include "title/TextMeasure.h"

#include <QFontMetrics>
#include <QImage>
#include <QStringList>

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
    if (TextWidthOf(path, font) <= maxWidth)
        return path;
    const QChar separator = path.contains(QLatin1Char('\\')) && !path.contains(QLatin1Char('/'))
                                ? QLatin1Char('\\')
                                : QLatin1Char('/');
    QStringList parts = path.split(separator);
    if (parts.size() < 2)
        return path;
    const QString fileName = parts.takeLast();
    // The root: "C:" of a drive path, "" of an absolute path; a relative path has none.
    QString root;
    bool hasRoot = false;
    if (!parts.isEmpty() && (parts.first().isEmpty() || parts.first().endsWith(QLatin1Char(':')))) {
        root = parts.takeFirst();
        hasRoot = true;
    }
    const QString dots = QStringLiteral("...");
    const auto join = [&](const QStringList& items) {
        return items.join(separator);
    };

    QString candidate;
    while (!parts.isEmpty()) {
        parts.removeFirst();
        QStringList items;
        if (hasRoot)
            items << root;
        items << dots << parts << fileName;
        candidate = join(items);
        if (TextWidthOf(candidate, font) <= maxWidth)
            return candidate;
    }
    if (hasRoot) { // then the root goes: "C:\\...\\f.jpg" and "/.../f.jpg" become ".../f.jpg"
        candidate = join({dots, fileName});
        if (TextWidthOf(candidate, font) <= maxWidth)
            return candidate;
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
