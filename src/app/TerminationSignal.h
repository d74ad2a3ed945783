#pragma once

#include <functional>

// SIGTERM (a session's end, a service manager) and SIGHUP (the terminal it was started from has
// gone) turned into a call on the event loop, so that the program ends normally, cleaning up on
// the way, where the signals' default would end it on the spot. Installed once; the call runs on
// the thread of the loop.
namespace TerminationSignal {

void Install(std::function<void()> onTerminate);

} // namespace TerminationSignal
