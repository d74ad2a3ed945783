#pragma once

#include "title/TitleLayout.h"

#include <QPoint>

#include <optional>

namespace TavoUnitGraphics {

// The MCU of a JPEG's sampling, in pixels: the blocks of all components that go together, 8 or
// 16 pixels a side.
struct tMcu {
    int width = 8;
    int height = 8;
};

// The layout moved onto the MCU grid, so that the picture's whole MCUs start on it. `lead`: how
// far into the picture (as shown) they start, across and down: nothing but where a turn brings
// a partial MCU (of a side that is not whole MCUs) to the left or the top; that part is encoded
// again with the border. The border grows to the first size, alike on all four sides, that puts
// them on both grids (for an upright picture the next multiple of both MCU sides: 16 for the
// common samplings); a strip above the picture grows (text centred in it) until they start on
// the grid down, and then the border need only suit the grid across. None where no border does:
// a lead of other sizes across and down with the strip below.
std::optional<tTitleLayout> LosslessLayout(const tTitleLayout& layout, tMcu mcu, QPoint lead = {});

} // namespace TavoUnitGraphics
