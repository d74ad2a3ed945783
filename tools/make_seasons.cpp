// Makes the four seasonal pictures of the border dialog's sample:  make_seasons OUTPUT_FOLDER
// Writes spring.png, summer.png, autumn.png and winter.png, each 115 x 86, the size the sample
// leaves for its picture. Plain vector drawing; the scattered leaves, flowers and flakes come
// from a fixed sequence, so every run writes the same files.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <utility>

namespace {

// Paints four small landscapes with QPainter and saves each one as a PNG. main walks a table of
// file names and drawing functions, gives each function a painter on a fresh image and saves the
// result. The drawing functions work from back to front, sky first, because later shapes cover
// earlier ones. Helpers such as cloud, trunk and crown leave their pen and brush set on the shared
// painter, so the order of calls also decides what the next shape inherits.
constexpr int kWidth = 115;
constexpr int kHeight = 86;

// A small fixed pseudo-random sequence: the same scatter on every machine.
class Scatter {
public:
    explicit Scatter(std::uint32_t seed) : state_(seed) {}
    // Steps the state, which wraps modulo 2^32, and maps its upper 24 bits to a fraction from 0 up
    // to but not including 1. Seed 7 first gives state 1025555898, a fraction of about 0.239, so
    // next(0, 10) would return about 2.39. An added or dropped call shifts all later values from
    // the same object.
    double next(double low, double high) {
        state_ = state_ * 1664525u + 1013904223u;
        return low + (high - low) * double(state_ >> 8) / double(1u << 24);
    }

private:
    std::uint32_t state_;
};

void sky(QPainter& p, QColor top, QColor bottom, double horizon) {
    QLinearGradient g(0, 0, 0, horizon);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    // The fill runs one pixel past the gradient's end; there the bottom colour just continues.
    p.fillRect(QRectF(0, 0, kWidth, horizon + 1), g);
}

// Ground from a gently rolling line down to the bottom edge.
void hill(QPainter& p, double left, double middle, double right, QColor top, QColor bottom) {
    QPainterPath ground;
    ground.moveTo(0, left);
    // Both control points share the height middle, so the curve bends towards it without reaching
    // it: spring's 58, 50, 62 puts the line at 52.5 halfway across. Smaller y is higher up.
    ground.cubicTo(kWidth * 0.3, middle, kWidth * 0.7, middle, kWidth, right);
    ground.lineTo(kWidth, kHeight);
    ground.lineTo(0, kHeight);
    ground.closeSubpath();
    QLinearGradient g(0, std::min(left, right) - 4, 0, kHeight);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(ground);
}

void cloud(QPainter& p, double x, double y, double scale) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 225));
    p.drawEllipse(QPointF(x, y), 7 * scale, 4.5 * scale);
    p.drawEllipse(QPointF(x + 7 * scale, y - 2 * scale), 6 * scale, 5 * scale);
    p.drawEllipse(QPointF(x + 13 * scale, y + 0.5 * scale), 6 * scale, 4 * scale);
}

// A trunk that splits into a few branches; bare unless a crown is drawn over it.
void trunk(QPainter& p, double x, double ground, double height, double thickness, QColor bark) {
    p.setPen(QPen(bark, thickness, Qt::SolidLine, Qt::RoundCap));
    const QPointF base(x, ground);
    const QPointF fork(x, ground - height * 0.55);
    p.drawLine(base, fork);
    p.setPen(QPen(bark, thickness * 0.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(fork, QPointF(x - height * 0.3, ground - height * 0.95));
    p.drawLine(fork, QPointF(x + height * 0.32, ground - height * 0.9));
    p.drawLine(fork, QPointF(x + height * 0.02, ground - height));
    p.setPen(QPen(bark, thickness * 0.35, Qt::SolidLine, Qt::RoundCap));
    // The two twigs start near the middle of the outer branches: the left branch climbs from 0.55
    // to 0.95 of the height, so its midpoint is 0.75.
    p.drawLine(QPointF(x - height * 0.15, ground - height * 0.75),
               QPointF(x - height * 0.42, ground - height * 0.7));
    p.drawLine(QPointF(x + height * 0.16, ground - height * 0.72),
               QPointF(x + height * 0.44, ground - height * 0.68));
}

// A round crown of overlapping blobs in a few shades.
void crown(QPainter& p, QPointF centre, double radius, const std::initializer_list<QColor>& shades,
           std::uint32_t seed) {
    Scatter scatter(seed);
    p.setPen(Qt::NoPen);
    int shade = 0;
    // Each blob draws angle, distance and size in that order; swapping them changes every crown.
    // For radius 20 the centres lie within 14.4 and blob radii run from 5 to 8.4, so the crown
    // reaches at most 22.8 sideways and, with the 0.8 squash, about 19.9 up or down.
    for (int i = 0; i < 24; ++i) {
        const double angle = scatter.next(0, 2 * std::numbers::pi);
        const double distance = scatter.next(0, radius * 0.72);
        const double size = scatter.next(radius * 0.25, radius * 0.42);
        // Shades are dealt out in turn, so four shades get six blobs each. The list must not be
        // empty, since its size is the divisor.
        p.setBrush(*(shades.begin() + (shade++ % int(shades.size()))));
        p.drawEllipse(
            QPointF(centre.x() + std::cos(angle) * distance, centre.y() + std::sin(angle) * distance * 0.8),
            size, size);
    }
}

void spring(QPainter& p) {
    sky(p, QColor(120, 185, 240), QColor(215, 238, 252), 60);
    cloud(p, 12, 14, 1.0);
    cloud(p, 70, 9, 0.8);
    hill(p, 58, 50, 62, QColor(140, 205, 90), QColor(60, 150, 50));

    trunk(p, 74, 66, 38, 4.5, QColor(110, 75, 45));
    crown(p, QPointF(74, 34), 20,
          {QColor(250, 190, 215), QColor(255, 220, 235), QColor(240, 160, 195), QColor(255, 245, 250)}, 7);

    // Flowers in the grass.
    Scatter scatter(11);
    // The pen is still off from crown, so the flowers get no outline. Their y starts at 64, below
    // the hill's lowest edge of 62, which keeps them on the grass.
    for (int i = 0; i < 26; ++i) {
        const QPointF at(scatter.next(3, kWidth - 3), scatter.next(64, kHeight - 3));
        const bool yellow = i % 3 == 0;
        p.setBrush(yellow ? QColor(255, 220, 40) : QColor(255, 255, 255));
        p.drawEllipse(at, 1.4, 1.4);
        p.setBrush(QColor(250, 170, 40));
        p.drawEllipse(at, 0.5, 0.5);
    }
}

void summer(QPainter& p) {
    sky(p, QColor(40, 120, 220), QColor(150, 210, 250), 48);

    // The sun with its glow.
    QRadialGradient glow(QPointF(92, 17), 22);
    glow.setColorAt(0, QColor(255, 250, 200, 255));
    glow.setColorAt(0.45, QColor(255, 230, 90, 180));
    // Alpha reaches 0 at radius 22, the same radius as the ellipse, so the glow fades out without
    // a visible rim.
    glow.setColorAt(1, QColor(255, 230, 90, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QPointF(92, 17), 22, 22);
    p.setBrush(QColor(255, 215, 40));
    p.drawEllipse(QPointF(92, 17), 9, 9);
    cloud(p, 14, 16, 0.9);

    // The sea, its waves, and a sail far out.
    QLinearGradient sea(0, 48, 0, 66);
    sea.setColorAt(0, QColor(20, 90, 170));
    sea.setColorAt(1, QColor(60, 160, 200));
    p.fillRect(QRectF(0, 48, kWidth, 20), sea);
    p.setPen(QPen(QColor(220, 240, 255, 170), 0.8));
    Scatter scatter(5);
    for (int i = 0; i < 12; ++i) {
        // A wave starts before x = 105 and is less than 9 long, so it ends inside the 115 pixels.
        const double x = scatter.next(2, kWidth - 10);
        const double y = scatter.next(51, 64);
        p.drawLine(QPointF(x, y), QPointF(x + scatter.next(4, 9), y));
    }
    // The wave pen must go first, or the hull and sails would get its pale outline.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 60, 40));
    p.drawPolygon(QPolygonF({QPointF(30, 51), QPointF(42, 51), QPointF(40, 53.5), QPointF(32, 53.5)}));
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({QPointF(36, 40), QPointF(36, 50.5), QPointF(43, 50.5)}));
    p.setBrush(QColor(235, 80, 60));
    p.drawPolygon(QPolygonF({QPointF(35, 42), QPointF(35, 50.5), QPointF(30, 50.5)}));

    // The beach.
    QPainterPath sand;
    sand.moveTo(0, 70);
    sand.cubicTo(40, 63, 80, 66, kWidth, 62);
    sand.lineTo(kWidth, kHeight);
    sand.lineTo(0, kHeight);
    sand.closeSubpath();
    QLinearGradient sandShade(0, 62, 0, kHeight);
    sandShade.setColorAt(0, QColor(250, 225, 160));
    sandShade.setColorAt(1, QColor(225, 185, 110));
    p.setBrush(sandShade);
    p.drawPath(sand);

    // A palm at the left.
    QPainterPath stem;
    stem.moveTo(12, kHeight);
    stem.cubicTo(14, 72, 18, 60, 24, 50);
    // Without this the open curve would be filled across to its chord with the sand gradient.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(130, 90, 50), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(stem);
    p.setPen(Qt::NoPen);
    // Fronds arching out and drooping at their tips.
    int frondShade = 0;
    // The element type is deduced from the first entry alone, so that one must spell out
    // std::pair. The values are offsets of each frond's tip from the stem's top at (24, 50).
    for (const auto& [dx, dy] : {std::pair{-19.0, 9.0},
                                 {-15.0, -3.0},
                                 {-4.0, -11.0},
                                 {9.0, -9.0},
                                 {18.0, 0.0},
                                 {15.0, 11.0},
                                 {-8.0, 12.0}}) {
        QPainterPath frond;
        frond.moveTo(24, 50);
        // One curve runs out to the tip and a flatter one comes back; the gap between them is the
        // leaf. For the offset (18, 0) the control points are at y 43 and 49, so the curves pass
        // 46.5 and 49.5 midway, about 3 pixels apart.
        frond.quadTo(24 + dx * 0.45, 50 + dy * 0.3 - 7, 24 + dx, 50 + dy);
        frond.quadTo(24 + dx * 0.55, 50 + dy * 0.55 - 1, 24, 50);
        p.setBrush(frondShade++ % 2 ? QColor(40, 140, 60) : QColor(60, 165, 70));
        p.drawPath(frond);
    }
    p.setBrush(QColor(110, 75, 40));
    // Drawn last to cover the point where the fronds meet.
    p.drawEllipse(QPointF(25, 51), 1.6, 1.6);
}

void autumn(QPainter& p) {
    sky(p, QColor(160, 185, 210), QColor(245, 225, 190), 58);
    cloud(p, 60, 12, 1.0);
    hill(p, 62, 56, 60, QColor(190, 150, 70), QColor(120, 80, 40));

    trunk(p, 30, 70, 46, 5, QColor(90, 60, 35));
    crown(p, QPointF(30, 30), 21,
          {QColor(230, 120, 30), QColor(200, 70, 25), QColor(245, 170, 40), QColor(170, 90, 40)}, 3);
    trunk(p, 86, 66, 36, 4, QColor(95, 65, 40));
    crown(p, QPointF(86, 33), 16,
          {QColor(240, 180, 50), QColor(215, 110, 30), QColor(180, 60, 30), QColor(250, 200, 80)}, 19);

    // Falling leaves and a few already on the ground.
    Scatter scatter(23);
    const QColor leaves[] = {QColor(230, 110, 30), QColor(200, 60, 25), QColor(245, 180, 45),
                             QColor(160, 90, 40)};
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 22; ++i) {
        // The first 14 leaves are in the air and the other 8 lie on the ground.
        const QPointF at(scatter.next(4, kWidth - 4), i < 14 ? scatter.next(40, 66) : scatter.next(70, 83));
        p.save();
        // Moving the origin to the leaf makes it turn about its own centre. save and restore keep
        // these transforms from piling up, and half a turn is enough because an ellipse looks the
        // same after 180 degrees.
        p.translate(at);
        p.rotate(scatter.next(0, 180));
        p.setBrush(leaves[i % 4]);
        p.drawEllipse(QPointF(0, 0), 2.4, 1.2);
        p.restore();
    }
}

void fir(QPainter& p, double x, double ground, double height) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 60, 40));
    // The stem reaches 0.15 of the height, just above the lowest tier's edge at 0.12, so the tier
    // hides its top.
    p.drawRect(QRectF(x - 2, ground - height * 0.15, 4, height * 0.15 + 1));
    for (int tier = 0; tier < 3; ++tier) {
        // Tiers rise by 0.26 of the height but are 0.42 tall, so each overlaps the one below. For
        // height 52 on ground 70, the lowest spans y 63.76 to 41.92 and the last peaks at 14.88.
        const double bottom = ground - height * (0.12 + tier * 0.26);
        const double half = height * (0.34 - tier * 0.08);
        const double top = bottom - height * 0.42;
        p.setBrush(QColor(30, 95 + tier * 8, 60));
        p.drawPolygon(QPolygonF({QPointF(x - half, bottom), QPointF(x + half, bottom), QPointF(x, top)}));
        // Snow lying on the tier.
        p.setBrush(QColor(250, 252, 255));
        // At this depth the tier is 0.55 of half wide on each side, so 0.45 and 0.5 keep the snow
        // inside the green.
        p.drawPolygon(QPolygonF({QPointF(x - half * 0.45, top + (bottom - top) * 0.55),
                                 QPointF(x + half * 0.5, top + (bottom - top) * 0.55), QPointF(x, top)}));
    }
}

void winter(QPainter& p) {
    sky(p, QColor(110, 135, 175), QColor(210, 222, 238), 60);
    hill(p, 60, 54, 64, QColor(255, 255, 255), QColor(205, 220, 240));

    trunk(p, 28, 66, 40, 4, QColor(80, 65, 55));
    fir(p, 82, 70, 52);
    fir(p, 102, 66, 30);

    // Snowflakes.
    Scatter scatter(41);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 230));
    // Flakes come last so that they fall in front of the trees and the hill.
    for (int i = 0; i < 40; ++i) {
        const QPointF at(scatter.next(1, kWidth - 1), scatter.next(1, 78));
        const double r = scatter.next(0.6, 1.4);
        p.drawEllipse(at, r, r);
    }
}

// Pairs an output name with the function that paints it; a new picture needs only another row in
// kSeasons.
struct Season {
    const char* file;
    void (*draw)(QPainter&);
};

const Season kSeasons[] = {
    {"spring.png", spring},
    {"summer.png", summer},
    {"autumn.png", autumn},
    {"winter.png", winter},
};

} // namespace

int main(int argc, char** argv) {
    // Must be set before QGuiApplication is constructed, because the platform plugin is chosen
    // there. The offscreen one needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Checked after the application exists, since Qt removes the options it recognises from argc
    // and argv.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seasons OUTPUT_FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    for (const Season& season : kSeasons) {
        QImage image(kWidth, kHeight, QImage::Format_RGB32);
        // A new QImage has uninitialised pixels, so it needs a fill before anything is blended
        // onto it.
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        season.draw(painter);
        // Ends painting before the image is read for saving.
        painter.end();
        const QString path = folder.filePath(QString::fromLatin1(season.file));
        // The first failure stops the run with code 1, leaving earlier pictures in place. The
        // folder is not created here, so it must already exist.
        if (!image.save(path, "PNG")) {
            std::fprintf(stderr, "make_seasons: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
