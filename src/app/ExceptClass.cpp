/*
 * Turns a caught exception into one line in the log file and one error box. LogException rethrows
 * the exception to learn its class name and message, then hands both to its second overload, which
 * formats the line, appends it to the log and shows the box. The ExceptionLog functions keep no
 * state; the message service, log path and executable name live in the class.
 */
#include "app/ExceptClass.h"

#include "common/ErrorBox.h"
#include "common/MessageService.h"
#include "common/OneLine.h"
#include "common/SafeFile.h"
#include "common/TavoType.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace ExceptionLog {

QString MessageField(const QString& message) {
    // A file name in the message is the user's, and may hold a line break: escaped, it can neither
    // split this entry nor forge another.
    QString field = TavoUnit::OneLine(message);
    if (!field.isEmpty() && !field.endsWith(QLatin1Char('.')))
        field += QLatin1Char('.');
    // The limit counts the escaped text with its period, so a message of 260 characters that lacks
    // a period grows to 261 and loses the period again here. An empty message stays empty.
    if (field.size() > kMessageLimit) {
        qsizetype cut = kMessageLimit;
        if (field.at(cut - 1).isHighSurrogate()) // never split a character in two
            --cut;
        field.truncate(cut);
    }
    return field;
}

QString DateTimeField(const QDateTime& when) {
    const QLocale locale = QLocale::system();
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    // The log keeps local wall-clock time; a zone name would only add noise.
    timeFormat.remove(QLatin1Char('t'));
    // Taking out the zone letter can leave a blank behind: "HH:mm:ss t" becomes "HH:mm:ss ", and
    // trimmed() drops the rest.
    return locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           locale.toString(when.time(), timeFormat.trimmed());
}

QByteArray FormatLogLine(const QString& executableName, const QString& dateTime, quintptr address,
                         const QString& message) {
    // The address keeps its low 32 bits as eight upper-case hex digits, so 0x1a2b is written
    // 00001A2B. Only the message is escaped here; a tab in the name or date would add a field.
    const QString line =
        executableName + QLatin1Char('\t') + dateTime + QLatin1Char('\t') +
        QStringLiteral("%1").arg(static_cast<quint32>(address), 8, 16, QLatin1Char('0')).toUpper() +
        QLatin1Char('\t') + MessageField(message) + QLatin1Char('\r');
    return line.toUtf8();
}

bool AppendLogLine(const QString& path, const QByteArray& line) {
    if (SafeFile::notAPlainFile(path))
        return false; // a pipe would hold the program until a reader came
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    // The flush brings a failed write to light here, while it can still be returned as false.
    return file.write(line) == line.size() && file.flush();
}

namespace {

QString demangle(const char* name) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so free must release it.
    const std::unique_ptr<char, decltype(&std::free)> readable(
        abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
    return QString::fromUtf8(status == 0 && readable ? readable.get() : name);
}

} // namespace

// The pointer must hold an exception, as rethrow_exception requires. typeid on the caught
// reference gives the class of the thrown object, not std::exception.
QString ErrorClassName(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return demangle(typeid(e).name());
    } catch (...) {
        // Values outside std::exception still have a type here: a thrown int is reported as "int".
        const std::type_info* type = abi::__cxa_current_exception_type();
        return type ? demangle(type->name()) : QStringLiteral("unknown");
    }
}

QString ErrorMessage(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return {};
    }
}

} // namespace ExceptionLog

tExceptClass::tExceptClass(MessageService& messages, QString logPath, QString executableName)
    : messages_(messages), logPath_(std::move(logPath)), executableName_(std::move(executableName)) {
}

QString tExceptClass::ContactPhone() {
    return QStringLiteral("+7 (495) 555-01-23");
}

void tExceptClass::LogException(const std::exception_ptr& error) {
    LogException(ExceptionLog::ErrorClassName(error), ExceptionLog::ErrorMessage(error));
}

// The class name appears only in the box and the message only in the log.
void tExceptClass::LogException(const QString& className, const QString& message, quintptr address) {
    const QByteArray line = ExceptionLog::FormatLogLine(
        executableName_, ExceptionLog::DateTimeField(QDateTime::currentDateTime()), address, message);
    // A log that cannot be written must not take the program down; the box still tells the user.
    ExceptionLog::AppendLogLine(logPath_, line);

    TavoUnit::ShowErrorBox(messages_,
                           QStringLiteral("Exception condition: ") + className + QStringLiteral("\r\n\r\n") +
                               QStringLiteral("Please call me up: ") + ContactPhone(),
                           TavoType::ProgramName);
}
