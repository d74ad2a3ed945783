#pragma once

#include <functional>

namespace TavoUnitGraphics {

// Lets a writer start before the whole bitmap is ready: called with a row number, it returns
// once that row (and every row above it) is there, or false when it never will be.
using tRowGate = std::function<bool(int row)>;

} // namespace TavoUnitGraphics
