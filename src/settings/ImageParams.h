#pragma once

#include <cstdint>

// Save parameters of the picture formats.
struct tImageParams {
    std::uint8_t PNG_Level = 0;    // zlib level, 0 none .. 9 best
    std::uint8_t JPG_Quality = 10; // 0..100; ten, not a hundred, as the program always started
    bool PNG_Color = true;         // transparency switches of the GIF and PNG writers
    bool GIF_Color = true;
    bool Original = false; // the saved file takes the source file's date

    friend bool operator==(const tImageParams&, const tImageParams&) = default;
};

inline constexpr tImageParams DefaultImageParams{};
