#pragma once

#include <QString>

#include <cstdint>

namespace TavoUnit {

// Starts one of the program's own sounds ("TavoMessage", "TavoIncorrec", "TavoAbout",
// "TavoRunning"; any case) and returns at once; a sound still playing is cut off.
// False, and silence, when there is no such sound or no audio output.
bool PlayResourceSound(const QString& name);

// The desktop sound theme's event for a message-beep kind 0..5 (simple, information,
// warning, error, question, default).
const char* BeepEventId(std::uint8_t kind);

// Plays that event; nothing happens without a sound server.
void BeepKind(std::uint8_t kind);

} // namespace TavoUnit
