#pragma once

// The four styles a font can take on top of its face.
struct tFontStyle {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;

    friend bool operator==(const tFontStyle&, const tFontStyle&) = default;
};
