#pragma once

#include <QString>

#include <cstring>

// The system's text for an error number as the program shows it: in the language of the
// machine's locale, so tests compare with this, never with the English words.
inline QString SystemText(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}
