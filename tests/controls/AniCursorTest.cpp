/*
 * Checks the reading and writing of cursor files: animated RIFF data of the form ACON, and static
 * .cur files. The readers give an optional, empty when the data is refused, so a test asserts that
 * there is a value before it looks inside. An animation is a list of frames plus two parallel
 * lists, sequence with the frame index shown at each step and rates with that step's duration.
 * Real files are compared with a table of expected values, while cursors built in memory are
 * written, read back, or made invalid on purpose.
 */
#include "controls/AniCursor.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using namespace TavoCursor;

// ORNALIS_CURSORS must be a string literal, as it is joined with "/" at compile time. A file that
// won't open is reported by name, but the function goes on and returns an empty array, so the
// caller's own checks fail as well.
QByteArray cursorFile(const char* name) {
    QFile file(QStringLiteral(ORNALIS_CURSORS "/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

struct AnimationCase {
    const char* file;
    // Counts the stored images, not the steps: move.ani has 5 frames but plays 8 steps, because
    // frames are shown again on the way back.
    std::size_t frames;
    std::vector<int> sequence;
    std::vector<int> rates;
};

class ProgramCursors : public ::testing::TestWithParam<AnimationCase> {};

TEST_P(ProgramCursors, AnimateAsDesigned) {
    const AnimationCase& c = GetParam();
    const QByteArray data = cursorFile(c.file);
    EXPECT_TRUE(data.startsWith("RIFF"));
    // In a RIFF file the form type follows the four-byte id and the four-byte length, hence offset
    // 8.
    EXPECT_EQ(data.mid(8, 4), QByteArray("ACON"));
    const auto cursor = ReadAniCursor(data);
    ASSERT_TRUE(cursor.has_value());
    EXPECT_EQ(cursor->frames.size(), c.frames);
    EXPECT_EQ(cursor->sequence, c.sequence);
    EXPECT_EQ(cursor->rates, c.rates);
    EXPECT_FALSE(cursor->title.isEmpty());
    for (const tCursorImage& frame : cursor->frames) {
        EXPECT_EQ(frame.image.size(), QSize(32, 32));
        EXPECT_EQ(qAlpha(frame.image.pixel(0, 31)), 0); // a corner stays see-through
        EXPECT_EQ(frame.hotSpot, QPoint(16, 16));
    }
    // Frames differ from each other: the cursor moves.
    EXPECT_NE(cursor->frames.front().image, cursor->frames.back().image);
}

// In each case sequence and rates have the same length. wait.ani plays its 15 frames straight
// through and holds the twelfth, frame 11, for 40 where the earlier ones get 14; move.ani goes out
// to frame 2, back to 0, then out to 4 and back to 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramCursors,
    ::testing::Values(AnimationCase{"wait.ani",
                                    15,
                                    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14},
                                    {14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 40, 5, 5, 5}},
                      AnimationCase{"move.ani", 5, {0, 1, 2, 1, 0, 3, 4, 3}, {3, 3, 3, 3, 3, 3, 3, 3}},
                      AnimationCase{"sizens.ani", 3, {0, 1, 2, 1}, {5, 5, 5, 5}},
                      AnimationCase{"sizewe.ani", 3, {0, 1, 2, 1}, {5, 5, 5, 5}}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in a case name, so "wait.ani"
        // becomes "wait".
        std::string name = info.param.file;
        return name.substr(0, name.find('.'));
    });

// This can share the name with the parameterised suite because the instantiated one is registered
// as Cases/ProgramCursors.
TEST(ProgramCursors, StaticArrowAndHand) {
    const auto arrow = ReadCursorFile(cursorFile("CUR3DARROW.cur"));
    const auto hand = ReadCursorFile(cursorFile("CUR3DHAND.cur"));
    ASSERT_TRUE(arrow && hand);
    EXPECT_EQ(arrow->hotSpot, QPoint(1, 1));
    EXPECT_EQ(hand->hotSpot, QPoint(11, 1));
    EXPECT_GT(qAlpha(arrow->image.pixel(3, 6)), 200); // the arrow is there, near its tip
    EXPECT_EQ(qAlpha(arrow->image.pixel(30, 2)), 0);
}

TEST(AniReader, WhatItWritesItReadsBack) {
    QImage a(16, 16, QImage::Format_ARGB32), b(16, 16, QImage::Format_ARGB32);
    a.fill(qRgba(255, 0, 0, 255));
    b.fill(Qt::transparent);
    // A single blue pixel off the centre gives away mistakes in the pixel order: rows stored
    // upside down would bring it back at (3, 11), and swapped channels would turn it red.
    b.setPixel(3, 4, qRgba(0, 0, 255, 255));
    tAnimatedCursor cursor;
    cursor.title = QStringLiteral("Test");
    cursor.author = QStringLiteral("Me");
    cursor.frames = {{a, QPoint(1, 2)}, {b, QPoint(3, 4)}};
    // Neither the plain frame order nor equal durations, so both lists must really have been
    // stored to come back like this.
    cursor.sequence = {1, 0, 1};
    cursor.rates = {2, 7, 9};
    const auto back = ReadAniCursor(WriteAniCursor(cursor, 6));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->title, QStringLiteral("Test"));
    EXPECT_EQ(back->author, QStringLiteral("Me"));
    EXPECT_EQ(back->sequence, cursor.sequence);
    EXPECT_EQ(back->rates, cursor.rates);
    ASSERT_EQ(back->frames.size(), 2u);
    EXPECT_EQ(back->frames[0].image, a);
    EXPECT_EQ(back->frames[1].image, b);
    EXPECT_EQ(back->frames[1].hotSpot, QPoint(3, 4));
}

TEST(AniReader, DamagedDataIsRefusedWithoutCrashing) {
    const QByteArray good = cursorFile("move.ani");
    // The intact file has to be readable first, or the refusals below would prove nothing.
    ASSERT_TRUE(ReadAniCursor(good));
    for (qsizetype cut = 0; cut < good.size(); cut += 37)
        EXPECT_FALSE(ReadAniCursor(good.left(cut))) << "cut at " << cut;

    // Bytes changed one at a time all through the file: any result but a crash is fine, and a
    // result that is given must be consistent.
    for (qsizetype at = 0; at < good.size(); at += 7) {
        // A fresh copy each round keeps the damage to one byte, and XOR with a value other than
        // zero is sure to change it.
        QByteArray bad = good;
        bad[at] = char(bad[at] ^ 0xA5);
        if (const auto cursor = ReadAniCursor(bad)) {
            // The cast turns a negative index into a huge number, so this one comparison catches
            // both ends of the range.
            for (int index : cursor->sequence)
                ASSERT_LT(std::size_t(index), cursor->frames.size());
            ASSERT_EQ(cursor->sequence.size(), cursor->rates.size());
        }
    }

    // The length is passed because the data holds zero bytes, at the first of which a plain C
    // string would end.
    EXPECT_FALSE(ReadAniCursor(QByteArray("RIFF\x04\0\0\0ACON", 12))); // no header, no frames
    EXPECT_FALSE(ReadAniCursor(QByteArray("RIFX\x04\0\0\0ACON", 12))); // not RIFF
    EXPECT_FALSE(ReadAniCursor(QByteArray()));
    EXPECT_FALSE(ReadCursorFile(QByteArray("\0\0\2\0\1\0", 6)));
}

TEST(AniReader, AStepNamingAMissingFrameIsRefused) {
    QImage a(8, 8, QImage::Format_ARGB32);
    a.fill(Qt::black);
    tAnimatedCursor cursor;
    cursor.frames = {{a, QPoint(0, 0)}};
    // With one frame the only valid index is 0, so the second step points past the end.
    cursor.sequence = {0, 1};
    cursor.rates = {5, 5};
    EXPECT_FALSE(ReadAniCursor(WriteAniCursor(cursor, 5)));
    // The sequence is valid again, which leaves the zero duration as the only reason to refuse.
    cursor.sequence = {0, 0};
    cursor.rates = {5, 0}; // a step that never ends its display
    EXPECT_FALSE(ReadAniCursor(WriteAniCursor(cursor, 5)));
}

} // namespace
