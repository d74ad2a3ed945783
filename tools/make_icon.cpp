// Makes the program's icon:  make_icon OUTPUT_FOLDER  (the resources), or
//                            make_icon --hicolor THEME_FOLDER NAME  (the icons an install puts in
//                            share/icons/hicolor: NAME.png at 16 to 256 pixels and NAME.svg)
// A framed photograph (sky, sun, hills) with a white title strip and a red line of title under
// it, which is what the program makes. Written as ornalis.svg and as ornalis-<size>.png for
// the sizes desktops ask for. Both come from the one list of shapes below, on a 256 grid.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QStringList>

#include <cstdio>
#include <vector>

namespace {

// The kind decides which of the other fields are read; draw and svg each switch on it, so a new
// kind needs a case in both.
struct Shape {
    enum Kind { RoundedRect, Ellipse, Polygon } kind;
    QColor fill;
    QRectF rect;                 // rounded rectangles and ellipses
    qreal radius = 0;            // rounded rectangles
    std::vector<QPointF> points; // polygons
};

// The order of the list is the order of painting, from back to front, in the PNG and the SVG
// alike. The static list is built on the first call, so the returned reference stays valid while
// the program runs.
const std::vector<Shape>& shapes() {
    static const std::vector<Shape> list = {
        // The frame, a little shadow under it first.
        {Shape::RoundedRect, QColor(0, 0, 0, 70), QRectF(16, 20, 232, 232), 26, {}},
        {Shape::RoundedRect, QColor(0x7a, 0x4a, 0x1c), QRectF(8, 8, 232, 232), 26, {}},
        {Shape::RoundedRect, QColor(0xc8, 0x8a, 0x3a), QRectF(20, 20, 208, 208), 14, {}},
        // The photograph.
        {Shape::RoundedRect, QColor(0x86, 0xc8, 0xf2), QRectF(34, 34, 180, 120), 4, {}},
        {Shape::Ellipse, QColor(0xff, 0xd2, 0x3a), QRectF(146, 46, 44, 44), 0, {}},
        {Shape::Polygon,
         QColor(0x3f, 0x9c, 0x45),
         {},
         0,
         {{34, 154}, {34, 118}, {86, 78}, {132, 124}, {164, 100}, {214, 138}, {214, 154}}},
        // The title strip and its line of text.
        {Shape::RoundedRect, Qt::white, QRectF(34, 162, 180, 52), 4, {}},
        {Shape::RoundedRect, QColor(0xd0, 0x1c, 0x1c), QRectF(56, 178, 136, 20), 10, {}},
    };
    return list;
}

QImage draw(int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Scaling the painter lets the shapes keep their 256-grid numbers: at size 16 the factor is
    // 0.0625, and the 232-unit frame becomes 14.5 pixels wide.
    p.scale(size / 256.0, size / 256.0);
    // Without this the default pen would outline each shape, which the SVG does not do.
    p.setPen(Qt::NoPen);
    for (const Shape& s : shapes()) {
        p.setBrush(s.fill);
        switch (s.kind) {
        case Shape::RoundedRect:
            p.drawRoundedRect(s.rect, s.radius, s.radius);
            break;
        case Shape::Ellipse:
            p.drawEllipse(s.rect);
            break;
        case Shape::Polygon:
            p.drawPolygon(s.points.data(), int(s.points.size()));
            break;
        }
    }
    // The painter has to let go of the image before it is returned.
    p.end();
    return image;
}

QString fillOf(const QColor& color) {
    // HexRgb leaves the alpha out, so a translucent colour needs fill-opacity as well. The
    // shadow's alpha of 70 becomes 70 / 255, written as 0.275.
    QString text = QStringLiteral("fill=\"%1\"").arg(color.name(QColor::HexRgb));
    if (color.alpha() != 255)
        text += QStringLiteral(" fill-opacity=\"%1\"").arg(color.alphaF(), 0, 'g', 3);
    return text;
}

QByteArray svg() {
    QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
                                 "viewBox=\"0 0 256 256\">\n");
    // Six significant digits without trailing zeros, and with a point as the decimal sign in any
    // locale, as SVG needs.
    const auto n = [](qreal v) {
        return QString::number(v, 'g', 6);
    };
    for (const Shape& s : shapes()) {
        switch (s.kind) {
        case Shape::RoundedRect:
            // All values go into one arg call, which fills the places in a single pass, so text
            // already inserted is not searched for further markers.
            out += QStringLiteral("  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"%5\" %6/>\n")
                       .arg(n(s.rect.x()), n(s.rect.y()), n(s.rect.width()), n(s.rect.height()), n(s.radius),
                            fillOf(s.fill));
            break;
        case Shape::Ellipse:
            // SVG wants a centre and radii where the shape holds a box: the sun's box at (146,
            // 46), 44 wide and high, becomes centre (168, 68) with radii of 22.
            out += QStringLiteral("  <ellipse cx=\"%1\" cy=\"%2\" rx=\"%3\" ry=\"%4\" %5/>\n")
                       .arg(n(s.rect.center().x()), n(s.rect.center().y()), n(s.rect.width() / 2),
                            n(s.rect.height() / 2), fillOf(s.fill));
            break;
        case Shape::Polygon: {
            QStringList points;
            // Points are written as x,y pairs with spaces between them, so the hills begin 34,154
            // 34,118.
            for (const QPointF& point : s.points)
                points << n(point.x()) + QLatin1Char(',') + n(point.y());
            out += QStringLiteral("  <polygon points=\"%1\" %2/>\n")
                       .arg(points.join(QLatin1Char(' ')), fillOf(s.fill));
            break;
        }
        }
    }
    out += QStringLiteral("</svg>\n");
    return out.toUtf8();
}

bool writeSvg(const QString& path) {
    QFile file(path);
    // The drawing is made after the file has opened; a failed open ends the test before svg() is
    // called.
    if (!file.open(QIODevice::WriteOnly) || file.write(svg()) < 0) {
        std::fprintf(stderr, "make_icon: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

bool writePng(int size, const QString& path) {
    if (!draw(size).save(path, "PNG")) {
        std::fprintf(stderr, "make_icon: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// The icon theme's layout, as installed under share/icons/hicolor.
int hicolor(const QString& root, const QString& name) {
    // Makes the folder for one size and returns the path of the icon in it without its suffix,
    // such as ROOT/16x16/apps/NAME. A folder that already exists is fine. If it cannot be made,
    // the message is printed and the write that follows fails and ends the run.
    const auto folder = [&](const QString& sub) {
        const QString path = root + QLatin1Char('/') + sub + QStringLiteral("/apps");
        if (!QDir().mkpath(path))
            std::fprintf(stderr, "make_icon: cannot make %s\n", qPrintable(path));
        return path + QLatin1Char('/') + name;
    };
    if (!writeSvg(folder(QStringLiteral("scalable")) + QStringLiteral(".svg")))
        return 1;
    // Both %1 markers take the same number, so 16 gives 16x16. The first failure stops the loop
    // and leaves the earlier icons in place.
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        if (!writePng(size, folder(QStringLiteral("%1x%1").arg(size)) + QStringLiteral(".png")))
            return 1;
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // The title in the icon is a rounded bar and not text, so neither mode needs fonts or a
    // QGuiApplication.
    if (argc == 4 && qstrcmp(argv[1], "--hicolor") == 0)
        return hicolor(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    if (argc != 2) {
        std::fputs("usage: make_icon OUTPUT_FOLDER\n"
                   "       make_icon --hicolor THEME_FOLDER NAME\n",
                   stderr);
        return 2;
    }
    // Unlike the theme mode, this one makes no folder: it must exist already, or the first write
    // fails with status 1.
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!writeSvg(folder + QStringLiteral("/ornalis.svg")))
        return 1;
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        if (!writePng(size, folder + QStringLiteral("/ornalis-%1.png").arg(size)))
            return 1;
    return 0;
}
