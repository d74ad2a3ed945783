#pragma once

namespace TavoUnit {

// Suspends the calling thread; the About window's animation steps by it.
void PauseMs(unsigned milliseconds);

} // namespace TavoUnit
