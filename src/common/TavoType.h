#pragma once

#include <QString>

#include <functional>

// The program-wide start state, filled before the start-up sequence runs.
namespace TavoType {

// The display name: caption of the program's boxes and the application's title.
inline QString ProgramName;

// Where LogException appends its lines.
inline QString LogFileName;

// Opens the About window; unset until the main window exists, and then a call does nothing.
inline std::function<void()> AboutProc;

inline void CallAboutProc() {
    if (AboutProc)
        AboutProc();
}

} // namespace TavoType
