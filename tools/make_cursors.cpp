// Makes the program's cursors:  make_cursors OUTPUT_FOLDER
// Two static 3D cursors (CUR3DARROW.cur, CUR3DHAND.cur) and four animated ones (wait.ani,
// move.ani, sizens.ani, sizewe.ani), drawn here with shaded, outlined shapes so anyone can
// change and make them again.
#include "controls/AniCursor.h"

#include <QFile>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <cstdio>

using TavoCursor::tAnimatedCursor;
using TavoCursor::tCursorImage;

namespace {

constexpr int kSize = 32;

QImage canvas() {
    // The alpha channel matters here: whatever the shapes leave untouched stays see-through in the
    // cursor.
    QImage image(kSize, kSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// A shape in raised 3D: a soft shadow, a light-to-dark fill and a dark outline.
void drawRaised(QImage& image, const QPainterPath& shape, QColor light, QColor dark) {
    // The order of painting counts: the shadow lies 1.5 pixels right and down, the fill covers
    // most of it, and the outline goes last so that it stays crisp. The gradient spans the
    // bounding box of the shape as passed in, so a shape rotated beforehand is still lit from the
    // top left.
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(shape.translated(1.5, 1.5), QColor(0, 0, 0, 90));
    QLinearGradient fill(shape.boundingRect().topLeft(), shape.boundingRect().bottomRight());
    fill.setColorAt(0, light);
    fill.setColorAt(1, dark);
    p.fillPath(shape, fill);
    p.setPen(QPen(QColor(20, 20, 40), 1.0));
    p.drawPath(shape);
}

QPainterPath arrowShape() {
    QPainterPath path;
    // The tip at (1, 1) is also the hot spot main gives this cursor, so the two must move
    // together.
    path.moveTo(1, 1);
    path.lineTo(1, 22);
    path.lineTo(6, 17);
    path.lineTo(10, 26);
    path.lineTo(14, 24);
    path.lineTo(10, 16);
    path.lineTo(17, 16);
    path.closeSubpath();
    return path;
}

QPainterPath handShape() {
    QPainterPath path;
    path.addRoundedRect(QRectF(9, 1, 5, 16), 2.5, 2.5); // the pointing finger
    path.addRoundedRect(QRectF(14, 8, 4, 10), 2, 2);    // the other fingers
    path.addRoundedRect(QRectF(18, 9, 4, 9), 2, 2);
    path.addRoundedRect(QRectF(22, 11, 4, 8), 2, 2);
    path.addRoundedRect(QRectF(9, 14, 17, 13), 4, 4); // the palm
    path.addRoundedRect(QRectF(4, 13, 7, 4), 2, 2);   // the thumb
    // The rectangles overlap, and simplified() merges them into a path without crossing edges
    // before drawRaised outlines it. The fingertip, x 9 to 14 at y 1, has to stay under the hot
    // spot (11, 1).
    return path.simplified();
}

// A double-headed arrow along the x axis, its heads pushed out by spread pixels.
QPainterPath doubleArrow(double spread) {
    QPainterPath path;
    const double c = kSize / 2.0;
    // With spread 0 the tips lie at x 4 and 28; with spread 2 they lie at 2 and 30, and the shadow
    // then reaches 31.5, just inside the 32-pixel image.
    const double tip = 12 + spread;
    path.moveTo(c - tip, c);
    path.lineTo(c - tip + 6, c - 6);
    path.lineTo(c - tip + 6, c - 2);
    path.lineTo(c + tip - 6, c - 2);
    path.lineTo(c + tip - 6, c - 6);
    path.lineTo(c + tip, c);
    path.lineTo(c + tip - 6, c + 6);
    path.lineTo(c + tip - 6, c + 2);
    path.lineTo(c - tip + 6, c + 2);
    path.lineTo(c - tip + 6, c + 6);
    path.closeSubpath();
    return path;
}

QPainterPath rotated(const QPainterPath& path, double degrees) {
    // QTransform applies the last call first: the image centre moves to the origin, the shape
    // turns, then it moves back. At 90 degrees the tip (28, 16) goes through (12, 0) and (0, 12)
    // to (16, 28).
    QTransform t;
    t.translate(kSize / 2.0, kSize / 2.0);
    t.rotate(degrees);
    t.translate(-kSize / 2.0, -kSize / 2.0);
    return t.map(path);
}

QImage sizer(double degrees, double spread) {
    QImage image = canvas();
    drawRaised(image, rotated(doubleArrow(spread), degrees), QColor(255, 255, 255), QColor(90, 140, 220));
    return image;
}

QImage mover(double spread) {
    QImage image = canvas();
    // The two arrows are united before drawing, so no outline or second gradient cuts across the
    // middle.
    drawRaised(image, doubleArrow(spread).united(rotated(doubleArrow(spread), 90)), QColor(255, 255, 255),
               QColor(90, 170, 110));
    return image;
}

// The hourglass: sand running from the top bulb to the bottom one, then a turn.
QImage hourglass(double sand, double degrees) {
    QImage image = canvas();
    QPainterPath glass;
    glass.moveTo(8, 3);
    glass.lineTo(24, 3);
    glass.lineTo(24, 6);
    glass.cubicTo(24, 12, 17, 14, 17, 16);
    glass.cubicTo(17, 18, 24, 20, 24, 26);
    glass.lineTo(24, 29);
    glass.lineTo(8, 29);
    glass.lineTo(8, 26);
    glass.cubicTo(8, 20, 15, 18, 15, 16);
    glass.cubicTo(15, 14, 8, 12, 8, 6);
    glass.closeSubpath();
    drawRaised(image, rotated(glass, degrees), QColor(250, 250, 255), QColor(160, 170, 200));
    // Sand is drawn in the upright glass alone, since the clip path and the level rectangles below
    // do not turn with it.
    if (degrees == 0) {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // The clip lets plain rectangles take on the curved walls of the glass.
        p.setClipPath(glass);
        const QColor gold(220, 170, 60);
        // At sand 0.5 the top sand runs from y 10.5 to 15.5, the heap from 24 to 29, and the
        // stream from 15 to 24, where it meets the heap.
        p.fillRect(QRectF(8, 6 + 9 * sand, 16, 10 * (1 - sand)), gold); // what is left on top
        p.fillRect(QRectF(8, 29 - 10 * sand, 16, 10 * sand), gold);     // what has run down
        if (sand < 1)
            p.fillRect(QRectF(15.5, 15, 1, 14 - 10 * sand), gold); // the falling stream
    }
    return image;
}

bool save(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A short write counts as failure too, because the byte count has to match.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The sequence holds indices into the frames, and the rates give each step's length in sixtieths
// of a second, so both lists need one entry per step. Every frame gets the same hot spot.
tAnimatedCursor animated(const char* title, std::vector<QImage> frames, QPoint hotSpot,
                         std::vector<int> sequence, std::vector<int> rates) {
    tAnimatedCursor cursor;
    cursor.title = QString::fromLatin1(title);
    cursor.author = QStringLiteral("Ornalis");
    for (QImage& frame : frames)
        cursor.frames.push_back({frame, hotSpot});
    cursor.sequence = std::move(sequence);
    cursor.rates = std::move(rates);
    return cursor;
}

} // namespace

int main(int argc, char** argv) {
    // The platform is read when QGuiApplication is constructed, so this must come first; with it
    // the tool runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_cursors OUTPUT_FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/');
    const QPoint centre(kSize / 2, kSize / 2);
    // Once a save fails, the short-circuit on ok skips the later ones, and files already written
    // stay.
    bool ok = true;

    QImage arrow = canvas();
    drawRaised(arrow, arrowShape(), QColor(255, 255, 255), QColor(120, 160, 230));
    ok = ok &&
         save(folder + QStringLiteral("CUR3DARROW.cur"), TavoCursor::WriteCursorFile({arrow, QPoint(1, 1)}));
    QImage hand = canvas();
    drawRaised(hand, handShape(), QColor(255, 240, 220), QColor(220, 170, 120));
    ok = ok &&
         save(folder + QStringLiteral("CUR3DHAND.cur"), TavoCursor::WriteCursorFile({hand, QPoint(11, 1)}));

    // Hourglass: 15 frames in order, 14/60 s each for eleven, then 40, 5, 5, 5.
    std::vector<QImage> wait;
    // The sand goes from 0 to 1 in tenths, which makes eleven frames.
    for (int i = 0; i < 11; ++i)
        wait.push_back(hourglass(i / 10.0, 0));
    // The first of these repeats the upright glass with all its sand down, which is held for 40/60
    // s. The turn stops at 135 degrees because the glass looks the same at 180 as at 0, so the
    // loop back to frame 0 completes it.
    for (double degrees : {0.0, 45.0, 90.0, 135.0})
        wait.push_back(hourglass(1.0, degrees));
    std::vector<int> order(15);
    for (int i = 0; i < 15; ++i)
        order[std::size_t(i)] = i;
    std::vector<int> waitRates(11, 14);
    // One round takes 11 * 14 + 40 + 3 * 5 = 209 sixtieths, about 3.5 seconds.
    waitRates.insert(waitRates.end(), {40, 5, 5, 5});
    ok = ok && save(folder + QStringLiteral("wait.ani"),
                    TavoCursor::WriteAniCursor(animated("Wait 3D", wait, centre, order, waitRates), 14));

    // Move arrows: 5 frames, 8 steps of 3/60 s: 0, 1, 2, 1, 0, 3, 4, 3.
    ok = ok && save(folder + QStringLiteral("move.ani"),
                    TavoCursor::WriteAniCursor(
                        animated("Move 3D", {mover(0), mover(1), mover(2), mover(-1), mover(-2)}, centre,
                                 {0, 1, 2, 1, 0, 3, 4, 3}, std::vector<int>(8, 3)),
                        3));

    // Sizers: 3 frames, 4 steps of 5/60 s: 0, 1, 2, 1.
    ok = ok &&
         save(folder + QStringLiteral("sizens.ani"),
              TavoCursor::WriteAniCursor(animated("Size NS 3D", {sizer(90, 0), sizer(90, 1), sizer(90, 2)},
                                                  centre, {0, 1, 2, 1}, std::vector<int>(4, 5)),
                                         5));
    ok = ok && save(folder + QStringLiteral("sizewe.ani"),
                    TavoCursor::WriteAniCursor(animated("Size WE 3D", {sizer(0, 0), sizer(0, 1), sizer(0, 2)},
                                                        centre, {0, 1, 2, 1}, std::vector<int>(4, 5)),
                                               5));
    if (!ok) {
        std::fprintf(stderr, "make_cursors: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
