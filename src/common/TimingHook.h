#pragma once

// A benchmark's view of the window: with ORNALIS_TIMINGS naming a file, the time from the start
// of a user's action to its end ("open": the click or the file given at start, to the picture's
// first paint; "save": the dialog's OK to the file written) is appended to it as
// "open 812.4" (milliseconds), one line an action. Without the variable it does nothing.
namespace TavoUnit::TimingHook {

void Begin(const char* action);
// Ends the action when it was begun; writes nothing otherwise.
void End(const char* action);
// The action came to nothing (a picture that did not open): no line.
void Cancel(const char* action);

} // namespace TavoUnit::TimingHook
