#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

namespace TavoUnit {

// A packed DOS date and time in local time: the date in the high 16 bits (year since 1980,
// month, day), the time in the low 16 bits (hours, minutes, seconds / 2).
using tDosStamp = std::uint32_t;

std::optional<QDateTime> DosStampToDateTime(tDosStamp stamp);
// Seconds are rounded down to even; nullopt outside 1980..2107.
std::optional<tDosStamp> DateTimeToDosStamp(const QDateTime& dateTime);

// The file's modification time as a DOS stamp; nullopt when the file cannot be read.
std::optional<tDosStamp> FileAgeOf(const QString& fileName);

// Gives the file the stamp as its modification time; its access time stays. False when the
// file cannot be opened for writing, the stamp is not a valid date or the time cannot be set;
// errno then says why (EINVAL for an impossible stamp).
bool SetFileDateOf(const QString& fileName, tDosStamp stamp);

} // namespace TavoUnit
