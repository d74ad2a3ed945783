/*
 * Converts between packed DOS stamps and Qt date-times, and reads or sets a file's modification
 * time in that form. Both directions work in local time and give nothing where the other side has
 * no matching value.
 */
#include "common/FileDate.h"

#include "common/NativeName.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TavoUnit {

std::optional<QDateTime> DosStampToDateTime(tDosStamp stamp) {
    // 0x58216000 gives 1980 + 44 = 2024, month 1, day 1, hour 12: noon on 1 January 2024.
    const int year = 1980 + static_cast<int>(stamp >> 25);
    const int month = (stamp >> 21) & 0x0F;
    const int day = (stamp >> 16) & 0x1F;
    const int hour = (stamp >> 11) & 0x1F;
    const int minute = (stamp >> 5) & 0x3F;
    const int second = (stamp & 0x1F) * 2;
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    // The bit fields can hold values no calendar has, such as month 15 or hour 31; stamp 0 fails
    // too, with month 0 and day 0.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, Qt::LocalTime);
}

std::optional<tDosStamp> DateTimeToDosStamp(const QDateTime& dateTime) {
    const QDateTime local = dateTime.toLocalTime();
    const QDate date = local.date();
    const QTime time = local.time();
    // Seven bits hold the year, so 1980 + 127 = 2107 is the last that fits.
    if (!local.isValid() || date.year() < 1980 || date.year() > 2107)
        return std::nullopt;
    return static_cast<tDosStamp>((date.year() - 1980) << 25 | date.month() << 21 | date.day() << 16 |
                                  time.hour() << 11 | time.minute() << 5 | time.second() / 2);
}

std::optional<tDosStamp> FileAgeOf(const QString& fileName) {
    const auto info = StatNative(fileName);
    if (!info)
        return std::nullopt;
    return DateTimeToDosStamp(QDateTime::fromSecsSinceEpoch(info->st_mtim.tv_sec));
}

bool SetFileDateOf(const QString& fileName, tDosStamp stamp) {
    // Without O_TRUNC the contents stay as they are.
    const int fd = ::open(EncodeNativeName(fileName).constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    bool ok = false;
    int error = EINVAL; // errno tells the caller why: an impossible stamp is an invalid argument
    if (const auto when = DosStampToDateTime(stamp)) {
        timespec times[2];
        times[0].tv_sec = 0;
        times[0].tv_nsec = UTIME_OMIT; // access time untouched
        times[1].tv_sec = static_cast<time_t>(when->toSecsSinceEpoch());
        times[1].tv_nsec = 0;
        ok = ::futimens(fd, times) == 0;
        // Kept here because close() below may overwrite errno.
        error = errno;
    }
    ::close(fd);
    if (!ok)
        errno = error;
    return ok;
}

} // namespace TavoUnit
