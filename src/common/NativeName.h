#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

#include <sys/stat.h>

// File names as Linux keeps them: any bytes but '/' and NUL, usually UTF-8 but not always. Qt
// reads every name as UTF-8 and turns a byte that is not into U+FFFD, after which the file can
// no longer be named. These keep such a byte as the lone surrogate U+DC00 + byte, and give it
// back when the name goes to the system, so every name survives the trip.
namespace TavoUnit {

QString DecodeNativeName(QByteArrayView bytes);
QByteArray EncodeNativeName(const QString& name);

// True when the name holds a byte that is no UTF-8: Qt's own file functions cannot name it.
bool HasRawBytes(const QString& name);

// The system's stat() of the name as its bytes; none when there is no such file (errno says why).
std::optional<struct stat> StatNative(const QString& name);
// The same without following a symbolic link: a link is there even when what it names is not.
std::optional<struct stat> LstatNative(const QString& name);

} // namespace TavoUnit
