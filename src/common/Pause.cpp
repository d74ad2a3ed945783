/*
 * Sleeps for at least the given time, possibly longer.
 */
#include "common/Pause.h"

#include <chrono>
#include <thread>

namespace TavoUnit {

void PauseMs(unsigned milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace TavoUnit
