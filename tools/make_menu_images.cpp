// Makes the menu image list:  make_menu_images OUTPUT.png
// 38 pictures of 16 x 16 side by side; their roles are fixed by the main window and the title
// menu: 0 exit, 1 About, 2 English, 3 Russian, 4 open, 5 save, 6 font, 7 properties,
// 8 background, 9 border, 10 green ball (on, chosen), 11 alignment, 12 left, 13 right,
// 14 centre, 15 location, 16 above, 17 below, 18 text, 19 defaults, 20 palette, 21-36 the 16
// standard colours, 37 red ball (off).
#include "title/StandardColors.h"
#include "title/TitleLayout.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cstdio>
#include <functional>

namespace {

void ball(QPainter& p, QColor color) {
    // The gradient's centre lies up and left of the ball's own centre at (8, 8), which puts the
    // highlight there and the dark rim at the lower right.
    QRadialGradient g(QPointF(6, 5), 8);
    g.setColorAt(0, Qt::white);
    g.setColorAt(0.35, color.lighter(130));
    g.setColorAt(1, color.darker(160));
    p.setBrush(g);
    p.setPen(color.darker(200));
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
}

// Draws four rows at y 3.5, 6.5, 9.5 and 12.5, row i running from starts[i] to ends[i]. Equal
// starts make a left-aligned block and equal ends a right-aligned one.
void lines(QPainter& p, const int (&starts)[4], const int (&ends)[4]) {
    p.setPen(QPen(QColor(30, 30, 120), 1.6));
    for (int i = 0; i < 4; ++i)
        p.drawLine(QPointF(starts[i], 3.5 + i * 3), QPointF(ends[i], 3.5 + i * 3));
}

void letter(QPainter& p, const QString& text, QColor color, bool serif) {
    QFont font(serif ? QStringLiteral("Liberation Serif") : QStringLiteral("DejaVu Sans"));
    // A pixel size keeps the letter fitting its 16-pixel cell whatever the screen resolution is.
    font.setPixelSize(15);
    font.setBold(true);
    p.setFont(font);
    p.setPen(color);
    p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, text);
}

void picture(QPainter& p, bool stripAbove) {
    p.setPen(QColor(60, 60, 60));
    p.setBrush(QColor(110, 170, 230));
    // Coordinates ending in .5 centre the one-pixel pen on a pixel row, so antialiasing leaves the
    // edges sharp.
    p.drawRect(QRectF(1.5, 1.5, 13, 13));
    p.setBrush(QColor(90, 160, 70));
    p.drawRect(QRectF(1.5, 9.5, 13, 5));
    p.setBrush(Qt::white);
    // The strip goes last because it covers part of the picture: y 1.5 to 5.5 over the sky, or
    // 10.5 to 14.5 over the ground.
    p.drawRect(stripAbove ? QRectF(1.5, 1.5, 13, 4) : QRectF(1.5, 10.5, 13, 4));
}

// The position in this table is the picture's number, so the order must not change. It fills
// entries 0 to 20; the rest stay empty functions, which would throw if called, and main draws 21
// to 37 itself.
const std::function<void(QPainter&)> kImages[38] = {
    [](QPainter& p) { // 0 exit: a door and an arrow out
        p.setPen(QColor(90, 40, 20));
        p.setBrush(QColor(170, 100, 50));
        p.drawRect(QRectF(2.5, 1.5, 7, 13));
        p.setPen(QPen(QColor(220, 20, 20), 2));
        p.drawLine(QPointF(7, 8), QPointF(15, 8));
        p.drawLine(QPointF(12, 5), QPointF(15, 8));
        p.drawLine(QPointF(12, 11), QPointF(15, 8));
    },
    [](QPainter& p) { // 1 About
        // The ball comes first so that the letter lies on top of it.
        ball(p, QColor(40, 90, 220));
        letter(p, QStringLiteral("i"), Qt::white, true);
    },
    [](QPainter& p) { // 2 English flag
        p.fillRect(QRectF(0, 3, 16, 10), QColor(1, 33, 105));
        // Each colour relies on what was painted before it: wide white diagonals, thin red ones
        // over them, then the white cross, and a red cross half a pixel narrower on each side.
        p.setPen(QPen(Qt::white, 2.5));
        p.drawLine(QPointF(0, 3), QPointF(16, 13));
        p.drawLine(QPointF(16, 3), QPointF(0, 13));
        p.setPen(QPen(QColor(200, 16, 46), 1));
        p.drawLine(QPointF(0, 3), QPointF(16, 13));
        p.drawLine(QPointF(16, 3), QPointF(0, 13));
        p.fillRect(QRectF(0, 6.5, 16, 3), Qt::white);
        p.fillRect(QRectF(6.5, 3, 3, 10), Qt::white);
        p.fillRect(QRectF(0, 7, 16, 2), QColor(200, 16, 46));
        p.fillRect(QRectF(7, 3, 2, 10), QColor(200, 16, 46));
    },
    [](QPainter& p) { // 3 Russian flag
        // The stripes are 3.4, 3.3 and 3.3 high and together fill y 3 to 13.
        p.fillRect(QRectF(0, 3, 16, 3.4), Qt::white);
        p.fillRect(QRectF(0, 6.4, 16, 3.3), QColor(0, 57, 166));
        p.fillRect(QRectF(0, 9.7, 16, 3.3), QColor(213, 43, 30));
        // The grey outline keeps the white stripe visible on a white menu.
        p.setPen(QColor(120, 120, 120));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(0.5, 3.5, 15, 9));
    },
    [](QPainter& p) { // 4 open: a folder
        p.setPen(QColor(150, 110, 0));
        p.setBrush(QColor(250, 210, 80));
        p.drawRect(QRectF(1.5, 4.5, 13, 9));
        p.drawRect(QRectF(1.5, 2.5, 5, 2));
    },
    [](QPainter& p) { // 5 save: a floppy disk
        p.setPen(QColor(20, 30, 90));
        p.setBrush(QColor(50, 80, 170));
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(QRectF(3.5, 9.5, 9, 5));
    },
    [](QPainter& p) { letter(p, QStringLiteral("A"), QColor(120, 0, 120), true); }, // 6 font
    [](QPainter& p) {                                                               // 7 properties
        p.setPen(QColor(80, 80, 80));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(2.5, 1.5, 10, 13));
        p.setPen(QColor(40, 40, 160));
        // Gives four lines of text, at y 4.5, 6.5, 8.5 and 10.5.
        for (int y = 4; y <= 11; y += 2)
            p.drawLine(QPointF(4.5, y + 0.5), QPointF(10.5, y + 0.5));
    },
    [](QPainter& p) { // 8 background: a filled strip and a drop
        p.setPen(QColor(60, 60, 60));
        p.setBrush(QColor(255, 255, 120));
        p.drawRect(QRectF(1.5, 8.5, 13, 6));
        QPainterPath drop;
        // Two curves leave the point at (8, 1) and return to it; the drop ends at y 8, just above
        // the strip.
        drop.moveTo(8, 1);
        drop.cubicTo(12, 6, 11, 8, 8, 8);
        drop.cubicTo(5, 8, 4, 6, 8, 1);
        p.setBrush(QColor(40, 120, 230));
        p.drawPath(drop);
    },
    [](QPainter& p) { // 9 border: a frame
        // A pen 3 wide centred on 2.5 covers pixels 1 to 4, so the frame stays inside the cell.
        p.setPen(QPen(QColor(150, 120, 0), 3));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(2.5, 2.5, 11, 11));
    },
    [](QPainter& p) { ball(p, QColor(20, 170, 40)); }, // 10 green ball
    [](QPainter& p) { lines(p, {2, 4, 2, 4}, {14, 12, 14, 12}); }, // 11 alignment
    [](QPainter& p) { lines(p, {2, 2, 2, 2}, {14, 9, 12, 7}); },  // 12 left
    [](QPainter& p) { lines(p, {2, 7, 4, 9}, {14, 14, 14, 14}); }, // 13 right
    [](QPainter& p) { lines(p, {2, 5, 3, 6}, {14, 11, 13, 10}); }, // 14 centre
    [](QPainter& p) {                                               // 15 location: up and down
        p.setPen(QPen(QColor(30, 30, 120), 1.6));
        p.drawLine(QPointF(8, 1), QPointF(8, 15));
        p.drawLine(QPointF(8, 1), QPointF(5, 4));
        p.drawLine(QPointF(8, 1), QPointF(11, 4));
        p.drawLine(QPointF(8, 15), QPointF(5, 12));
        p.drawLine(QPointF(8, 15), QPointF(11, 12));
    },
    [](QPainter& p) { picture(p, true); },                                    // 16 above
    [](QPainter& p) { picture(p, false); },                                   // 17 below
    [](QPainter& p) { letter(p, QStringLiteral("T"), QColor(128, 0, 128), false); }, // 18 text
    [](QPainter& p) {                                                         // 19 defaults
        p.setPen(QPen(QColor(0, 120, 60), 2));
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. The
        // arc runs from 60 to 340 degrees, and the gap at the upper right takes the arrowhead.
        p.drawArc(QRectF(2.5, 2.5, 11, 11), 60 * 16, 280 * 16);
        p.drawLine(QPointF(11, 1.5), QPointF(11.5, 5));
        p.drawLine(QPointF(11.5, 5), QPointF(8, 5));
    },
    [](QPainter& p) { // 20 palette
        const QColor colours[] = {Qt::red, Qt::yellow, Qt::green, Qt::cyan, Qt::blue, Qt::magenta};
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 6; ++i) {
            p.setBrush(colours[i]);
            // Six slices of 60 degrees fill the circle; without a pen they meet with no lines
            // between them.
            p.drawPie(QRectF(1, 1, 14, 14), i * 60 * 16, 60 * 16);
        }
    },
};

} // namespace

int main(int argc, char** argv) {
    // Must be set before QGuiApplication reads it. The application object is needed because some
    // pictures draw text with fonts.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_menu_images OUTPUT.png\n");
        return 2;
    }
    QImage strip(38 * 16, 16, QImage::Format_ARGB32);
    strip.fill(Qt::transparent);
    QPainter painter(&strip);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 38; ++i) {
        // Each picture leaves its own pen, brush and font behind, so save and restore keep them,
        // along with the shift and the clip, from reaching the next one.
        painter.save();
        painter.translate(i * 16, 0);
        // Set after the shift, so it is in the cell's own coordinates: for picture 5 it covers x
        // 80 to 95 of the strip. It trims strokes such as the flag's thick diagonals that would
        // spill into a neighbour.
        painter.setClipRect(0, 0, 16, 16);
        if (i >= 21 && i <= 36) { // the standard colours as swatches
            painter.setPen(QColor(60, 60, 60));
            // Picture 21 takes colour 0 and picture 36 colour 15. ColorToRgb turns the
            // red-in-the-low-byte value into the order QColor expects.
            painter.setBrush(QColor(ColorToRgb(StandardColors[std::size_t(i - 21)])));
            painter.drawRect(QRectF(1.5, 1.5, 13, 13));
        } else if (i == 37) {
            ball(painter, QColor(210, 20, 20));
        } else {
            kImages[i](painter);
        }
        painter.restore();
    }
    // The painter must finish with the image before it is saved.
    painter.end();
    if (!strip.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "make_menu_images: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
