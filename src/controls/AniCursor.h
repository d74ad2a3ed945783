#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QPoint>
#include <QString>

#include <optional>
#include <vector>

// The program's own reader and writer of cursor files: single cursors (.cur, the icon format
// with a hot spot) and animated ones (RIFF "ACON", known as .ani: an "anih" header, a "rate"
// chunk, an optional "seq " chunk and a "fram" list of "icon" chunks).
namespace TavoCursor {

struct tCursorImage {
    QImage image; // ARGB32
    QPoint hotSpot;
};

struct tAnimatedCursor {
    QString title, author;
    std::vector<tCursorImage> frames;
    std::vector<int> sequence; // frame index of each step
    std::vector<int> rates;    // display time of each step, in 1/60 s
};

// A .cur or .ico file (its first image); nullopt for anything damaged.
std::optional<tCursorImage> ReadCursorFile(QByteArrayView data);

// An .ani file; nullopt for anything damaged or inconsistent (no frames, a step naming a
// frame that is not there, chunks running past their end).
std::optional<tAnimatedCursor> ReadAniCursor(QByteArrayView data);

// The writers the resource maker uses: 32-bit images with an AND mask from their alpha.
QByteArray WriteCursorFile(const tCursorImage& cursor);
// A "seq " chunk is written only when the sequence is not simply the frames in order.
QByteArray WriteAniCursor(const tAnimatedCursor& cursor, int defaultRate);

} // namespace TavoCursor
