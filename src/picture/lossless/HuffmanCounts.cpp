#include "picture/lossless/HuffmanCounts.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace TavoUnitGraphics {

namespace {

// The zigzag order in which a block's coefficients are coded: the natural index of each.
constexpr std::array<int, DCTSIZE2> kZigzag = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// Baseline, 8-bit samples: a DC difference of up to 11 bits, an AC coefficient of up to 10.
constexpr int kMaxDcBits = 11;
constexpr int kMaxAcBits = 10;

int bitsOf(int value) {
    return std::bit_width(unsigned(std::abs(value)));
}

struct tChain {
    long* dc;
    long* ac;
    int lastDc = 0;
    bool* outOfRange;

    void block(const JCOEF* coefficients) {
        const int dcBits = bitsOf(int(coefficients[0]) - lastDc);
        lastDc = coefficients[0];
        *outOfRange |= dcBits > kMaxDcBits;
        ++dc[std::min(dcBits, kMaxDcBits)];
        // Most of a photograph's coefficients are zero: the AC ones visited by the bits of a
        // mask of those that are not, in zigzag order.
        alignas(16) JCOEF zigzag[DCTSIZE2];
        for (std::size_t k = 0; k < DCTSIZE2; ++k)
            zigzag[k] = coefficients[kZigzag[k]];
        std::uint64_t nonZero = nonZeroMask(zigzag) & ~std::uint64_t(1);
        int last = 0;
        for (; nonZero; nonZero &= nonZero - 1) {
            const int k = std::countr_zero(nonZero);
            int run = k - last - 1;
            for (; run > 15; run -= 16)
                ++ac[0xF0];
            const int bits = bitsOf(zigzag[k]);
            *outOfRange |= bits > kMaxAcBits;
            ++ac[(run << 4) + std::min(bits, kMaxAcBits)];
            last = k;
        }
        if (last != DCTSIZE2 - 1)
            ++ac[0]; // end of block
    }

    // Bit k set where coefficient k is not zero.
    static std::uint64_t nonZeroMask(const JCOEF* c) {
        std::uint64_t mask = 0;
#ifdef __SSE2__
        const __m128i zero = _mm_setzero_si128();
        for (int i = 0; i < 4; ++i) {
            const __m128i low = _mm_load_si128(reinterpret_cast<const __m128i*>(c + i * 16));
            const __m128i high = _mm_load_si128(reinterpret_cast<const __m128i*>(c + i * 16 + 8));
            const __m128i zeros = _mm_packs_epi16(_mm_cmpeq_epi16(low, zero), _mm_cmpeq_epi16(high, zero));
            mask |= std::uint64_t(~unsigned(_mm_movemask_epi8(zeros)) & 0xFFFFu) << (i * 16);
        }
#else
        for (int k = 0; k < DCTSIZE2; ++k)
            mask |= std::uint64_t(c[k] != 0) << k;
#endif
        return mask;
    }

    // Padding: the DC of the block before it (a difference of 0), no AC.
    void padding() {
        ++dc[0];
        ++ac[0];
    }
};

} // namespace

void tHuffmanCounts::add(const tHuffmanCounts& other) {
    for (std::size_t t = 0; t < dc.size(); ++t)
        for (std::size_t s = 0; s < dc[t].size(); ++s) {
            dc[t][s] += other.dc[t][s];
            ac[t][s] += other.ac[t][s];
        }
    outOfRange |= other.outOfRange;
}

tHuffmanCounts CountScan(std::span<const tCountedComponent> components, int mcusPerRow, int first, int end,
                         const tBlockRows& rows) {
    tHuffmanCounts counts;
    std::vector<tChain> chains;
    for (std::size_t c = 0; c < components.size(); ++c) {
        const tCountedComponent& k = components[c];
        tChain chain{counts.dc[std::size_t(k.dcTable)].data(), counts.ac[std::size_t(k.acTable)].data(), 0,
                     &counts.outOfRange};
        // The chain goes on from the last block coded before this part: that of the last row of
        // the MCU row before (a padding block after it repeats its DC).
        if (first > 0)
            chain.lastDc = rows(int(c), first * k.vSamp - 1, 1)[0][k.widthInBlocks - 1][0];
        chains.push_back(chain);
    }
    if (components.size() == 1) {
        // One component is coded alone, row by row, with no padding.
        const tCountedComponent& k = components[0];
        for (int mcuRow = first; mcuRow < end; ++mcuRow) {
            const int top = mcuRow * k.vSamp, count = std::min(k.vSamp, k.heightInBlocks - top);
            const JBLOCKARRAY blocks = rows(0, top, count);
            for (int r = 0; r < count; ++r)
                for (int b = 0; b < k.widthInBlocks; ++b)
                    chains[0].block(blocks[r][b]);
        }
        return counts;
    }
    std::vector<JBLOCKARRAY> blocks(components.size());
    for (int mcuRow = first; mcuRow < end; ++mcuRow) {
        for (std::size_t c = 0; c < components.size(); ++c)
            blocks[c] = rows(int(c), mcuRow * components[c].vSamp, components[c].vSamp);
        for (int mcu = 0; mcu < mcusPerRow; ++mcu)
            for (std::size_t c = 0; c < components.size(); ++c) {
                const tCountedComponent& k = components[c];
                for (int y = 0; y < k.vSamp; ++y) {
                    const bool rowIsReal = mcuRow * k.vSamp + y < k.heightInBlocks;
                    for (int x = 0; x < k.hSamp; ++x) {
                        const int column = mcu * k.hSamp + x;
                        if (rowIsReal && column < k.widthInBlocks)
                            chains[c].block(blocks[c][y][column]);
                        else
                            chains[c].padding();
                    }
                }
            }
    }
    return counts;
}

} // namespace TavoUnitGraphics
