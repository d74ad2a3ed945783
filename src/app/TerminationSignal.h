#pragma once

#include <functional>

// SIGTERM, as a session's end or a service manager sends it, turned into a call on the event
// loop: the program closes its window as the user would and ends normally, where the signal's
// default would end it on the spot. Installed once; the call runs on the thread of the loop.
namespace TerminationSignal {

void Install(std::function<void()> onTerminate);

} // namespace TerminationSignal
