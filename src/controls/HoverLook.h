#pragma once

#include "common/Color.h"
#include "common/FontStyle.h"

// What a hover control changes while the pointer is over it, and the rule by which it does:
// at every enter the current look is saved and the hover look put on; at every leave the saved
// look comes back. Nothing checks that enter and leave alternate, exactly as the controls have
// always behaved: a second enter saves the hover look itself, and a leave before any enter
// restores black, no style and a black shadow.
struct tHoverLook {
    tColor fontColor = 0;
    tFontStyle fontStyle;
    tColor shadowColor = 0; // labels only

    friend bool operator==(const tHoverLook&, const tHoverLook&) = default;
};

class HoverRule {
public:
    tColor FontColorMove = 0xFFFFFF;
    tFontStyle FontStyleMove;
    tColor ShadowColorMove = 0x000000;

    // The look to show once the pointer is on the control.
    tHoverLook enter(const tHoverLook& current) {
        saved_ = current;
        return {FontColorMove, FontStyleMove, ShadowColorMove};
    }

    // The look to show once it has left.
    tHoverLook leave() const { return saved_; }

private:
    tHoverLook saved_; // black and plain until the first enter
};
