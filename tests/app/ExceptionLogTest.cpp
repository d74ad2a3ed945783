/*
 * Covers the error log from the text of one entry up to the whole handling of an exception. The
 * first tests fix the format of an entry: four fields parted by tabs and closed by a carriage
 * return, with the message cleaned and cut so that it cannot break that form. The next ones append
 * to real files and to places that cannot be written, where the result must be false, not an error
 * or a wait. The last ones run LogException, which writes the entry and then shows a box, even if
 * the writing failed.
 */
#include "app/ExceptClass.h"
#include "common/TavoType.h"

#include "support/RecordingMessages.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include <QFile>

#include <sys/stat.h>

namespace {

using namespace ExceptionLog;

TEST(LogLine, FourTabSeparatedFieldsEndingInACarriageReturn) {
    // The third field is padded to eight hexadecimal digits, so 0x4A2F10 becomes 004A2F10, while
    // 0xDEADBEEF below fills all eight.
    EXPECT_EQ(FormatLogLine(QStringLiteral("ornalis"), QStringLiteral("13.12.2026 09:30:00"), 0x4A2F10,
                            QStringLiteral("Unable to write to /x/ornalis.ini")),
              QByteArray("ornalis\t13.12.2026 09:30:00\t004A2F10\tUnable to write to /x/ornalis.ini.\r"));
    // An empty message stays empty and gets no period, but its tab is still written, so the entry
    // keeps four fields.
    EXPECT_EQ(FormatLogLine(QStringLiteral("ornalis"), QStringLiteral("d t"), 0, QString()),
              QByteArray("ornalis\td t\t00000000\t\r"));
    EXPECT_EQ(FormatLogLine(QStringLiteral("o"), QStringLiteral("d"), 0xDEADBEEF, QStringLiteral("x")),
              QByteArray("o\td\tDEADBEEF\tx.\r"));
}

TEST(LogLine, PeriodRuleAndTheCutAt260) {
    EXPECT_EQ(MessageField(QStringLiteral("Done.")), QStringLiteral("Done."));
    EXPECT_EQ(MessageField(QStringLiteral("Failed")), QStringLiteral("Failed."));
    EXPECT_EQ(MessageField(QString()), QString());
    // A name with a line break in it can neither split the entry nor forge one after it.
    EXPECT_EQ(MessageField(QStringLiteral("Cannot read /p/a\rornalis\tforged\n.png")),
              QStringLiteral("Cannot read /p/a\\x0dornalis\\tforged\\n.png."));

    // The period is added first and the cut comes after it: 259 characters and a period make
    // exactly 260, while 260 and a period make 261 and lose the period again.
    const QString exact(260, QLatin1Char('a'));
    EXPECT_EQ(MessageField(exact.left(259)), exact.left(259) + QLatin1Char('.'));
    EXPECT_EQ(MessageField(exact), exact); // the period falls past the cut
    EXPECT_EQ(MessageField(QString(1000, QLatin1Char('b'))).size(), 260);
}

TEST(LogLine, DateAndTimeFieldHasNoZoneName) {
    const QDateTime when(QDate(2026, 12, 13), QTime(9, 30, 5), Qt::LocalTime);
    const QString field = DateTimeField(when);
    // The hour may come with or without a leading zero, so the test does not depend on the
    // locale's time format.
    EXPECT_TRUE(field.contains(QStringLiteral("09:30:05")) || field.contains(QStringLiteral("9:30:05")))
        << field.toStdString();
    // A tab here would add a fifth field to the entry, and a space at the end would be left over
    // from a removed zone name.
    EXPECT_FALSE(field.contains(QLatin1Char('\t')));
    EXPECT_FALSE(field.endsWith(QLatin1Char(' ')));
}

TEST(LogFile, LinesAreAppendedOneAfterAnother) {
    TempFolder folder;
    const QString path = folder.path(QStringLiteral("logs/ornalis.log"));
    ASSERT_TRUE(AppendLogLine(path, "first\r"));
    // Has to add to the file, not replace it; the carriage return in each line is all that parts
    // the two.
    ASSERT_TRUE(AppendLogLine(path, "second\r"));
    EXPECT_EQ(folder.read(QStringLiteral("logs/ornalis.log")), QByteArray("first\rsecond\r"));
}

TEST(LogFile, AnUnwritableLogIsReportedNotFatal) {
    TempFolder folder;
    // A plain file used as a folder makes the path impossible for every user, whatever the rights.
    const QString blocker = folder.write(QStringLiteral("file"), "x");
    EXPECT_FALSE(AppendLogLine(blocker + QStringLiteral("/ornalis.log"), "line\r"));
}

TEST(LogFile, APipeAtTheLogsPlaceIsNotOpenedAndHoldsNothingUp) {
    TempFolder folder;
    const QString pipe = folder.path(QStringLiteral("ornalis.log"));
    // With no reader on the pipe, a blocking open for writing would hang this test, not fail it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_FALSE(AppendLogLine(pipe, "line\r")); // opening it for writing would wait for a reader
}

TEST(LogException, WritesOneLineThenShowsTheErrorBox) {
    TempFolder folder;
    TavoType::ProgramName = QStringLiteral("Ornalis");
    RecordingMessages messages;
    const QString path = folder.path(QStringLiteral("ornalis.log"));
    tExceptClass handler(messages, path, QStringLiteral("ornalis"));

    handler.LogException(std::make_exception_ptr(std::runtime_error("Unable to write to /etc/ornalis.ini")));
    // An int is no std::exception and carries no text, so the message field stays empty; the box
    // can still name its type.
    handler.LogException(std::make_exception_ptr(42));

    const QList<QByteArray> lines = folder.read(QStringLiteral("ornalis.log")).split('\r');
    ASSERT_EQ(lines.size(), 3); // two lines, each closed by CR, and nothing after the last
    EXPECT_TRUE(lines[2].isEmpty());
    const QList<QByteArray> fields = lines[0].split('\t');
    ASSERT_EQ(fields.size(), 4);
    EXPECT_EQ(fields[0], "ornalis");
    EXPECT_EQ(fields[2], "00000000");
    EXPECT_EQ(fields[3], "Unable to write to /etc/ornalis.ini.");
    EXPECT_EQ(lines[1].split('\t').value(3), QByteArray()); // no message: empty field

    ASSERT_EQ(messages.systemBoxes.size(), 2u);
    EXPECT_EQ(messages.systemBoxes[0].caption, QStringLiteral(" Ornalis"));
    EXPECT_EQ(messages.systemBoxes[0].icon, MessageService::Icon::Error);
    // The box names the type of the exception but not its message, which goes to the log.
    EXPECT_EQ(messages.systemBoxes[0].text, QStringLiteral("Exception condition: std::runtime_error\r\n\r\n"
                                                           "Please call me up: ") +
                                                tExceptClass::ContactPhone());
    EXPECT_TRUE(messages.systemBoxes[1].text.startsWith(QStringLiteral("Exception condition: int\r\n")));
}

TEST(LogException, StillShowsTheBoxWhenTheLogCannotBeWritten) {
    TempFolder folder;
    RecordingMessages messages;
    const QString blocker = folder.write(QStringLiteral("file"), "x");
    // The log's path runs through a plain file, so the append fails; the user must still be told
    // of the error.
    tExceptClass handler(messages, blocker + QStringLiteral("/ornalis.log"), QStringLiteral("ornalis"));
    handler.LogException(std::make_exception_ptr(std::logic_error("boom")));
    EXPECT_EQ(messages.systemBoxes.size(), 1u);
}

} // namespace
