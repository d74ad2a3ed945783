#pragma once

// How often a baseline JPEG's Huffman coder sends each symbol, counted from the coefficients it
// will code: the optimal tables made from the counts before the file is coded once, where the
// library's own optimization codes every block twice (once to count, once to write).
#include <array>
#include <cstdio>
#include <functional>
#include <span>

#include <jpeglib.h>

namespace TavoUnitGraphics {

struct tHuffmanCounts {
    // [table][symbol]; 257 entries, as the library's table maker takes them.
    std::array<std::array<long, 257>, NUM_HUFF_TBLS> dc{}, ac{};
    // A coefficient that a baseline file of 8-bit samples cannot hold: the encoder would refuse it.
    bool outOfRange = false;

    void add(const tHuffmanCounts& other);
};

// A component of the scan as the encoder sees it.
struct tCountedComponent {
    int hSamp = 1, vSamp = 1;                  // its blocks in an MCU, across and down
    int widthInBlocks = 0, heightInBlocks = 0; // its real blocks; the rest of an MCU is padding
    int dcTable = 0, acTable = 0;
};

// A component's rows of blocks [first, first + count), count at most its vSamp; the rows stay
// valid until the next call for that component.
using tBlockRows = std::function<JBLOCKARRAY(int component, int first, int count)>;

// The symbols of the MCU rows [first, end) of the one scan a baseline file of these components
// has (interleaved for more than one), in the order the encoder codes them: the DC differences
// chained as it chains them (the row before `first` is read for the chain's start), an MCU's
// padding blocks with the DC of the block before them and no AC.
tHuffmanCounts CountScan(std::span<const tCountedComponent> components, int mcusPerRow, int first, int end,
                         const tBlockRows& rows);

} // namespace TavoUnitGraphics
