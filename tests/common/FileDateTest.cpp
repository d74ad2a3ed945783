/*
 * Exercises the conversion between packed DOS stamps and local date-times, then the use of such
 * stamps to set and read a file's modification time. Stamps count seconds in pairs and years from
 * 1980, which shapes the inputs and the expected values.
 */
#include "common/FileDate.h"

#include "support/TempFolder.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using TavoUnit::tDosStamp;

// Packs the fields without range checks, so month 13, hour 24 and minute 60 still fit their bits
// and reach the decoder intact. For 2011-12-01 13:45:58 the year field is 31 and the seconds field
// 29. Years up to 2043 keep the result within a positive int.
constexpr tDosStamp stampOf(int year, int month, int day, int hour, int minute, int second) {
    return static_cast<tDosStamp>((year - 1980) << 25 | month << 21 | day << 16 | hour << 11 | minute << 5 |
                                  second / 2);
}

TEST(DosStamp, DecodesLocalDateAndTime) {
    const auto when = TavoUnit::DosStampToDateTime(stampOf(2011, 12, 1, 13, 45, 58));
    ASSERT_TRUE(when);
    EXPECT_EQ(*when, QDateTime(QDate(2011, 12, 1), QTime(13, 45, 58), Qt::LocalTime));
}

TEST(DosStamp, RejectsImpossibleDates) {
    EXPECT_FALSE(TavoUnit::DosStampToDateTime(0));                             // month 0, day 0
    EXPECT_FALSE(TavoUnit::DosStampToDateTime(stampOf(2011, 2, 30, 0, 0, 0))); // 30 February
    EXPECT_FALSE(TavoUnit::DosStampToDateTime(stampOf(2011, 13, 1, 0, 0, 0))); // month 13
    EXPECT_FALSE(TavoUnit::DosStampToDateTime(stampOf(2011, 1, 1, 24, 0, 0))); // hour 24
    EXPECT_FALSE(TavoUnit::DosStampToDateTime(stampOf(2011, 1, 1, 0, 60, 0))); // minute 60
}

TEST(DosStamp, RoundTripKeepsEvenSeconds) {
    // The odd second is deliberate: 59 / 2 stores 29, which decodes to 58, one second before the
    // input.
    const QDateTime when(QDate(2024, 2, 29), QTime(23, 59, 59), Qt::LocalTime);
    const auto stamp = TavoUnit::DateTimeToDosStamp(when);
    ASSERT_TRUE(stamp);
    EXPECT_EQ(*stamp, stampOf(2024, 2, 29, 23, 59, 58));
    EXPECT_EQ(*TavoUnit::DosStampToDateTime(*stamp), when.addSecs(-1));
    // The year field has no value for anything before 1980.
    EXPECT_FALSE(TavoUnit::DateTimeToDosStamp(QDateTime(QDate(1979, 12, 31), QTime(0, 0), Qt::LocalTime)));
}

TEST(SetFileDateOf, SetsTheModificationTimeOnly) {
    TempFolder folder;
    const QString file = folder.write(QStringLiteral("picture.png"), "data");
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &before), 0);

    // An even second survives packing, so the file time can be compared exactly.
    const tDosStamp stamp = stampOf(2011, 12, 1, 10, 20, 30);
    ASSERT_TRUE(TavoUnit::SetFileDateOf(file, stamp));

    struct stat after {};
    // Taken before the content is read back below, because reading may itself move the access
    // time.
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &after), 0);
    EXPECT_EQ(QFileInfo(file).lastModified(),
              QDateTime(QDate(2011, 12, 1), QTime(10, 20, 30), Qt::LocalTime));
    EXPECT_EQ(after.st_atim.tv_sec, before.st_atim.tv_sec);
    EXPECT_EQ(TavoUnit::FileAgeOf(file), stamp);
    EXPECT_EQ(folder.read(QStringLiteral("picture.png")), QByteArray("data")); // content untouched
}

TEST(SetFileDateOf, FailsForMissingFilesFoldersAndBadStamps) {
    TempFolder folder;
    EXPECT_FALSE(
        TavoUnit::SetFileDateOf(folder.path(QStringLiteral("missing.png")), stampOf(2011, 1, 1, 0, 0, 0)));
    EXPECT_FALSE(TavoUnit::SetFileDateOf(folder.path(), stampOf(2011, 1, 1, 0, 0, 0))); // a folder
    const QString file = folder.write(QStringLiteral("a.png"), "x");
    // The file exists here, so the zero stamp alone must cause the failure.
    EXPECT_FALSE(TavoUnit::SetFileDateOf(file, 0));
    EXPECT_FALSE(TavoUnit::FileAgeOf(folder.path(QStringLiteral("missing.png"))));
}

} // namespace
