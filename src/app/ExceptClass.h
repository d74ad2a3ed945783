#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "common/ErrorLogService.h"

#include <exception>

class MessageService;

// The log line of an unhandled error: four tab-separated fields (executable name, local date
// and time, code address, message) ending in a single carriage return.
namespace ExceptionLog {

inline constexpr int kMessageLimit = 260;

// Field 4: a period is added to a message that lacks one, then it is cut to 260 characters.
QString MessageField(const QString& message);

// The system's short date, a blank and its long time (without a time zone).
QString DateTimeField(const QDateTime& when);

QByteArray FormatLogLine(const QString& executableName, const QString& dateTime, quintptr address,
                         const QString& message);

// Appends the line; false when the file cannot be created, opened or written.
bool AppendLogLine(const QString& path, const QByteArray& line);

// The kind of error as a readable class name ("std::runtime_error").
QString ErrorClassName(const std::exception_ptr& error);
QString ErrorMessage(const std::exception_ptr& error);

} // namespace ExceptionLog

// The handler of errors that no command handled: one line in the log, then an error box,
// and the program goes on.
class tExceptClass : public ErrorLogService {
public:
    tExceptClass(MessageService& messages, QString logPath, QString executableName);

    void LogException(const std::exception_ptr& error) override;
    void LogException(const QString& className, const QString& message, quintptr address = 0);

    // Who to call, shown under every error.
    static QString ContactPhone();

private:
    MessageService& messages_;
    QString logPath_;
    QString executableName_;
};
