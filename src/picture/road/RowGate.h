#pragma once

#include <functional>

namespace TavoUnitGraphics {

// How the GIF quantizer asks for the rows of its bitmap while they are still being collected
// from the feed: called with a row number, it returns once that row (and every row above it) is
// in the bitmap, or false when it never will be.
using tRowGate = std::function<bool(int row)>;

} // namespace TavoUnitGraphics
