/*
 * Turns an RGB888 bitmap into a palette of at most 256 colours and one index byte a pixel, written
 * into the bitmap's own memory. A picture with few enough colours keeps them exactly. Otherwise
 * two histograms are gathered: the coarse one is cut into boxes whose means form a first palette,
 * and the fine one then moves those colours closer to the pixels. Last, each half of the picture
 * is mapped to the palette with error diffusion. The passes that first read the rows ask the gate
 * for them, so counting can start while the picture is still arriving.
 */
#include "picture/codecs/gif/GifQuantizer.h"

#include "common/WorkerThread.h"
#include "picture/PictureErrors.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace TavoUnitGraphics {

namespace {

// ---- Pictures of few colours keep them exactly -------------------------------------------

// Up to 256 distinct colours in a small open-addressing table; nullopt past that.
class ExactColors {
public:
    // Returns the colour's index, adding it when new; -1 once there are too many.
    int indexOf(std::uint32_t rgb) {
        // The multiplication spreads the colour over 32 bits and the shift keeps the top 11 of
        // them, a slot from 0 to 2047.
        std::uint32_t slot = (rgb * 2654435761u) >> (32 - kBits);
        for (;;) {
            // Keys are stored as colour + 1 because 0 marks an empty slot: black, 0x000000, is
            // kept as 1. Colours have 24 bits, so the addition cannot wrap.
            if (keys_[slot] == rgb + 1)
                return values_[slot];
            if (keys_[slot] == 0) {
                // The 257th distinct colour stops here before it is stored. At most 256 of the
                // 2048 slots are therefore ever taken, so the probing always meets an empty slot
                // and ends, and an index always fits a byte.
                if (palette.size() == 256)
                    return -1;
                keys_[slot] = rgb + 1;
                values_[slot] = static_cast<std::uint8_t>(palette.size());
                palette.push_back({std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb)});
                return values_[slot];
            }
            slot = (slot + 1) & (kSlots - 1);
        }
    }

    // In order of first appearance; the position of a colour here is the index that indexOf
    // returns for it.
    std::vector<tRgb> palette;

private:
    static constexpr int kBits = 11;
    static constexpr std::uint32_t kSlots = 1u << kBits;
    std::array<std::uint32_t, kSlots> keys_{};
    std::array<std::uint8_t, kSlots> values_{};
};

// A picture of 256 colours or fewer: its exact palette, and then index row y written at
// indices + y * width, behind the pixels already read. The first pass only looks, so a photo
// (which has more colours within a few pixels) leaves its bitmap untouched.
// Waits for row y of a picture still being decoded (RowGate.h).
void waitForRow(const tRowGate& gate, int y) {
    // An empty gate means that all rows are already there. A gate that returns false has no more
    // rows to give, and the whole quantization ends with the exception.
    if (gate && !gate(y))
        throw PictureWriteError(QStringLiteral("the picture could not be read"));
}

// On false, neither the bitmap nor the palette has been changed, so the caller can go on to the
// histograms with the same pixels. The second pass cannot fail, as it meets just the colours that
// the first one stored.
bool quantizeExactly(const QImage& rgb, uchar* indices, std::vector<tRgb>& palette, const tRowGate& gate) {
    ExactColors colors;
    const int width = rgb.width();
    for (int pass = 0; pass < 2; ++pass) {
        for (int y = 0; y < rgb.height(); ++y) {
            // The first pass has waited for every row, so the second needs no gate.
            if (pass == 0)
                waitForRow(gate, y);
            const uchar* p = rgb.constScanLine(y);
            std::uint8_t* index = indices + std::size_t(y) * std::size_t(width);
            for (int x = 0; x < width; ++x, p += 3) {
                const int i = colors.indexOf(std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2]);
                if (i < 0)
                    return false;
                // The write goes to byte y * width + x, while the pixel was read from y * stride +
                // 3 * x, with a stride of at least 3 * width. The index therefore lands on bytes
                // already read: in row 0, pixel 5 is read from bytes 15 to 17 and its index goes
                // to byte 5.
                if (pass == 1)
                    index[x] = static_cast<std::uint8_t>(i);
            }
        }
    }
    palette = std::move(colors.palette);
    return true;
}

// ---- Histograms ----------------------------------------------------------------------------

// Wu's moments on 32 levels a channel (index 0 is the zero plane of the cumulative sums).
constexpr int kSide = 33;
constexpr int kCells = kSide * kSide * kSide;
// Blue runs fastest: a step in blue moves 1 element, in green 33 and in red 1089.
constexpr int cell(int r, int g, int b) {
    return (r * kSide + g) * kSide + b;
}

// A finer histogram (64 levels a channel) for refining the palette.
constexpr int kFineCells = 1 << 18;

// Each pixel of the picture, top down, as the gate lets its rows through: pixel(r, g, b).
template <typename Pixel>
void ForEachPixelThroughGate(const QImage& rgb, const tRowGate& gate, Pixel&& pixel) {
    const int width = rgb.width();
    for (int y = 0; y < rgb.height(); ++y) {
        waitForRow(gate, y);
        const uchar* p = rgb.constScanLine(y);
        for (int x = 0; x < width; ++x, p += 3)
            pixel(p[0], p[1], p[2]);
    }
}

// Per cell: the number of pixels (wt), the sums of their red, green and blue (mr, mg, mb) and the
// sum of their squared lengths (m2). The sums are of the full 8-bit values, so box means are not
// limited to the 32 levels of the cells. After WuCuts is built on them, the same arrays hold
// cumulative sums instead. wt has to stay declared first, since the others are copied from it.
struct WuMoments {
    std::vector<std::int64_t> wt = std::vector<std::int64_t>(kCells), mr = wt, mg = wt, mb = wt;
    std::vector<double> m2 = std::vector<double>(kCells);

    void collect(const QImage& rgb, const tRowGate& gate) {
        ForEachPixelThroughGate(rgb, gate, [this](int r, int g, int b) {
            // The + 1 keeps plane 0 of each axis empty: value 0 falls in level 1 and value 255 in
            // level 32.
            const int c = cell((r >> 3) + 1, (g >> 3) + 1, (b >> 3) + 1);
            ++wt[c];
            mr[c] += r;
            mg[c] += g;
            mb[c] += b;
            m2[c] += double(r * r + g * g + b * b);
        });
    }
};

struct FineHistogram {
    std::vector<std::uint32_t> count = std::vector<std::uint32_t>(kFineCells);
    std::vector<std::uint64_t> r = std::vector<std::uint64_t>(kFineCells), g = r, b = r;

    void collect(const QImage& rgb, const tRowGate& gate) {
        ForEachPixelThroughGate(rgb, gate, [this](int red, int green, int blue) {
            // Six bits a channel, red highest: (255, 128, 0) gives 63 << 12 | 32 << 6 | 0 =
            // 260096. NearestColor numbers its cells the same way.
            const int f = (red >> 2) << 12 | (green >> 2) << 6 | (blue >> 2);
            ++count[f];
            r[f] += red;
            g[f] += green;
            b[f] += blue;
        });
    }
};

// ---- Wu's cuts -----------------------------------------------------------------------------

struct Box {
    int r0, r1, g0, g1, b0, b1; // lower bounds exclusive, upper inclusive
    // Counted in histogram cells, not pixels; a box of volume 1 cannot be cut any further.
    int volume;
};

enum Axis { Red, Green, Blue };

// The sum of a moment inside a box, from the cumulative array by inclusion and exclusion of its
// eight corners. The lower bounds are exclusive, so neighbouring boxes share a bound without
// counting a cell twice. It holds just after accumulate() has run.
template <typename T> T vol(const Box& c, const std::vector<T>& m) {
    return m[cell(c.r1, c.g1, c.b1)] - m[cell(c.r1, c.g1, c.b0)] - m[cell(c.r1, c.g0, c.b1)] +
           m[cell(c.r1, c.g0, c.b0)] - m[cell(c.r0, c.g1, c.b1)] + m[cell(c.r0, c.g1, c.b0)] +
           m[cell(c.r0, c.g0, c.b1)] - m[cell(c.r0, c.g0, c.b0)];
}

// The four terms of vol() that lie on the box's lower face along the axis. They do not depend on
// where the cut falls, so maximize() takes them once per axis.
template <typename T> T bottom(const Box& c, Axis axis, const std::vector<T>& m) {
    switch (axis) {
    case Red:
        return -m[cell(c.r0, c.g1, c.b1)] + m[cell(c.r0, c.g1, c.b0)] + m[cell(c.r0, c.g0, c.b1)] -
               m[cell(c.r0, c.g0, c.b0)];
    case Green:
        return -m[cell(c.r1, c.g0, c.b1)] + m[cell(c.r1, c.g0, c.b0)] + m[cell(c.r0, c.g0, c.b1)] -
               m[cell(c.r0, c.g0, c.b0)];
    default:
        return -m[cell(c.r1, c.g1, c.b0)] + m[cell(c.r1, c.g0, c.b0)] + m[cell(c.r0, c.g1, c.b0)] -
               m[cell(c.r0, c.g0, c.b0)];
    }
}

// The four terms of vol() on the upper face, with that face moved to pos. bottom() + top(pos) is
// the sum of the part from the lower bound up to and including pos.
template <typename T> T top(const Box& c, Axis axis, int pos, const std::vector<T>& m) {
    switch (axis) {
    case Red:
        return m[cell(pos, c.g1, c.b1)] - m[cell(pos, c.g1, c.b0)] - m[cell(pos, c.g0, c.b1)] +
               m[cell(pos, c.g0, c.b0)];
    case Green:
        return m[cell(c.r1, pos, c.b1)] - m[cell(c.r1, pos, c.b0)] - m[cell(c.r0, pos, c.b1)] +
               m[cell(c.r0, pos, c.b0)];
    default:
        return m[cell(c.r1, c.g1, pos)] - m[cell(c.r1, c.g0, pos)] - m[cell(c.r0, c.g1, pos)] +
               m[cell(c.r0, c.g0, pos)];
    }
}

class WuCuts {
public:
    // Rewrites the caller's moments in place, so they must be fully collected before this and a
    // second WuCuts must not be built on the same ones: they would be summed twice.
    explicit WuCuts(WuMoments& h) : h_(h) { accumulate(); }

    // Starts from one box around the whole cube and keeps cutting the box with the largest squared
    // error. It can return fewer colours than wanted, when no box left has an error and can still
    // be cut.
    std::vector<tRgb> palette(int wanted) {
        std::vector<Box> boxes(static_cast<std::size_t>(wanted));
        std::vector<double> variance(static_cast<std::size_t>(wanted), 0.0);
        boxes[0] = {0, 32, 0, 32, 0, 32, 32 * 32 * 32};
        int count = 1;
        int next = 0;
        while (count < wanted) {
            if (cut(boxes[next], boxes[count])) {
                variance[next] = boxes[next].volume > 1 ? var(boxes[next]) : 0.0;
                variance[count] = boxes[count].volume > 1 ? var(boxes[count]) : 0.0;
                ++count;
            } else {
                // A box that cannot be cut gets variance 0 so that it is not picked again;
                // otherwise the loop would return to it forever.
                variance[next] = 0.0;
            }
            next = int(std::max_element(variance.begin(), variance.begin() + count) - variance.begin());
            if (variance[next] <= 0.0)
                break;
        }
        std::vector<tRgb> colors;
        for (int i = 0; i < count; ++i) {
            // The mean colour of the box is each channel's sum over its pixel count, rounded down;
            // the test keeps an empty box from dividing by zero.
            const std::int64_t w = vol(boxes[i], h_.wt);
            if (w > 0)
                colors.push_back({std::uint8_t(vol(boxes[i], h_.mr) / w),
                                  std::uint8_t(vol(boxes[i], h_.mg) / w),
                                  std::uint8_t(vol(boxes[i], h_.mb) / w)});
        }
        return colors;
    }

private:
    // Turns each array into cumulative sums in one sweep: element (r, g, b) ends as the total of
    // all cells from (1, 1, 1) up to it. lw sums along blue in the current row, aw[b] adds up
    // those rows over green, and the finished plane r - 1 supplies the rest. At g = 2, b = 3,
    // aw[3] covers g 1 to 2 and b 1 to 3 of this red level. The cell's own value must be read
    // before it is overwritten.
    void accumulate() {
        for (int r = 1; r < kSide; ++r) {
            std::array<std::int64_t, kSide> aw{}, ar{}, ag{}, ab{};
            std::array<double, kSide> a2{};
            for (int g = 1; g < kSide; ++g) {
                std::int64_t lw = 0, lr = 0, lg = 0, lb = 0;
                double l2 = 0;
                for (int b = 1; b < kSide; ++b) {
                    const int i = cell(r, g, b);
                    lw += h_.wt[i];
                    lr += h_.mr[i];
                    lg += h_.mg[i];
                    lb += h_.mb[i];
                    l2 += h_.m2[i];
                    aw[b] += lw;
                    ar[b] += lr;
                    ag[b] += lg;
                    ab[b] += lb;
                    a2[b] += l2;
                    const int j = cell(r - 1, g, b);
                    h_.wt[i] = h_.wt[j] + aw[b];
                    h_.mr[i] = h_.mr[j] + ar[b];
                    h_.mg[i] = h_.mg[j] + ag[b];
                    h_.mb[i] = h_.mb[j] + ab[b];
                    h_.m2[i] = h_.m2[j] + a2[b];
                }
            }
        }
    }

    double var(const Box& c) const {
        const double r = double(vol(c, h_.mr)), g = double(vol(c, h_.mg)), b = double(vol(c, h_.mb));
        // The total squared distance of the box's pixels from their mean: the sum of squares less
        // the squared sum over the count. It is not divided by the count, so a populous box
        // outweighs a sparse one of equal spread. The divisor is not zero, because cut() leaves
        // pixels on both sides.
        return vol(c, h_.m2) - (r * r + g * g + b * b) / double(vol(c, h_.wt));
    }

    // Tries each cut position in [first, last) and returns the best score, with its position in
    // at, or -1 when there is none. The score is the squared sum over the count, added for both
    // parts; as the box's sum of squares is the same for every cut, the highest score gives the
    // least remaining error.
    double maximize(const Box& c, Axis axis, int first, int last, int& at, std::int64_t wr, std::int64_t wg,
                    std::int64_t wb, std::int64_t ww) const {
        const std::int64_t br = bottom(c, axis, h_.mr), bg = bottom(c, axis, h_.mg),
                           bb = bottom(c, axis, h_.mb), bw = bottom(c, axis, h_.wt);
        double best = 0.0;
        at = -1;
        for (int i = first; i < last; ++i) {
            const std::int64_t hr = br + top(c, axis, i, h_.mr), hg = bg + top(c, axis, i, h_.mg),
                               hb = bb + top(c, axis, i, h_.mb), hw = bw + top(c, axis, i, h_.wt);
            // One side would hold no pixels: the cut would separate nothing and a division below
            // would be by zero.
            if (hw == 0 || hw == ww)
                continue;
            double score = (double(hr) * hr + double(hg) * hg + double(hb) * hb) / double(hw);
            const std::int64_t or_ = wr - hr, og = wg - hg, ob = wb - hb, ow = ww - hw;
            score += (double(or_) * or_ + double(og) * og + double(ob) * ob) / double(ow);
            if (score > best) {
                best = score;
                at = i;
            }
        }
        return best;
    }

    // Splits a at the best position of the three axes: a keeps the lower part and b takes the
    // upper. On false a is unchanged, while b may be partly written and is filled anew by the next
    // cut.
    bool cut(Box& a, Box& b) const {
        const std::int64_t wr = vol(a, h_.mr), wg = vol(a, h_.mg), wb = vol(a, h_.mb), ww = vol(a, h_.wt);
        int cr, cg, cb;
        const double mr = maximize(a, Red, a.r0 + 1, a.r1, cr, wr, wg, wb, ww);
        const double mg = maximize(a, Green, a.g0 + 1, a.g1, cg, wr, wg, wb, ww);
        const double mb = maximize(a, Blue, a.b0 + 1, a.b1, cb, wr, wg, wb, ww);
        // The upper bounds have to be copied before a's bound is lowered to the cut below. A red
        // range (0, 32] cut at 12 leaves (0, 12] in a and (12, 32] in b.
        b.r1 = a.r1;
        b.g1 = a.g1;
        b.b1 = a.b1;
        if (mr >= mg && mr >= mb) {
            if (cr < 0)
                return false;
            b.r0 = a.r1 = cr;
            b.g0 = a.g0;
            b.b0 = a.b0;
        } else if (mg >= mr && mg >= mb) {
            if (cg < 0)
                return false;
            b.g0 = a.g1 = cg;
            b.r0 = a.r0;
            b.b0 = a.b0;
        } else {
            if (cb < 0)
                return false;
            b.b0 = a.b1 = cb;
            b.r0 = a.r0;
            b.g0 = a.g0;
        }
        a.volume = (a.r1 - a.r0) * (a.g1 - a.g0) * (a.b1 - a.b0);
        b.volume = (b.r1 - b.r0) * (b.g1 - b.g0) * (b.b1 - b.b0);
        return true;
    }

    WuMoments& h_;
};

// ---- Refinement ----------------------------------------------------------------------------

int nearest(const std::vector<tRgb>& palette, int r, int g, int b) {
    // The first of equally near entries wins, as in NearestColor, because just a strictly smaller
    // distance replaces it.
    int best = 0;
    int bestDistance = 1 << 30;
    for (int i = 0; i < int(palette.size()); ++i) {
        const int dr = palette[i].r - r, dg = palette[i].g - g, db = palette[i].b - b;
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

// Lloyd's iterations over the fine histogram: each colour of the palette moves to the mean of
// the pixels nearest to it.
void refine(std::vector<tRgb>& palette, const FineHistogram& h, int iterations) {
    struct Bin {
        int r, g, b;
        std::uint32_t count;
    };
    // Each occupied cell is reduced to its mean colour and count, so an iteration costs work by
    // the number of occupied cells rather than by pixels.
    std::vector<Bin> bins;
    for (int f = 0; f < kFineCells; ++f)
        if (const std::uint32_t n = h.count[f])
            bins.push_back({int(h.r[f] / n), int(h.g[f] / n), int(h.b[f] / n), n});

    for (int it = 0; it < iterations; ++it) {
        // The sums are fresh in each round and the palette is changed after all bins are assigned,
        // so that one round measures every bin against the same colours. An entry that attracted
        // no bin keeps its colour, which also avoids dividing by zero.
        std::vector<double> sr(palette.size()), sg(palette.size()), sb(palette.size()), sw(palette.size());
        for (const Bin& bin : bins) {
            const int i = nearest(palette, bin.r, bin.g, bin.b);
            sr[i] += double(bin.r) * bin.count;
            sg[i] += double(bin.g) * bin.count;
            sb[i] += double(bin.b) * bin.count;
            sw[i] += bin.count;
        }
        for (std::size_t i = 0; i < palette.size(); ++i)
            if (sw[i] > 0)
                palette[i] = {std::uint8_t(sr[i] / sw[i] + 0.5), std::uint8_t(sg[i] / sw[i] + 0.5),
                              std::uint8_t(sb[i] / sw[i] + 0.5)};
    }
}

// Half of each pixel's error goes on: enough to break up bands, little enough to keep the noise
// of dithering below what a full diffusion would add.
constexpr int kDiffusionEighths = 4;
// Each round compares every occupied cell with the whole palette, at most 262144 * 256, about 67
// million distances.
constexpr int kRefinements = 6;
// ---- Mapping with error diffusion ----------------------------------------------------------

// The exact nearest palette entry of any colour, fast: the colour cube is cut into cells of
// 4 x 4 x 4 values, and each cell keeps the few entries that can be nearest to some colour in
// it (those no farther from the cell's centre than the nearest one plus the cell's diameter).
class NearestColor {
public:
    // The palette must not be empty, and the object copies its colours, so it has to be built
    // after the last refinement. start_ has one element more than there are cells, so that
    // start_[f + 1] is the end of the last cell's list too.
    explicit NearestColor(const std::vector<tRgb>& palette) : start_(kFineCells + 1) {
        // One list and one set of counts for each half of the cells, so the two shares write to
        // separate vectors.
        std::vector<std::vector<std::uint8_t>> lists(2);
        std::vector<std::vector<std::uint32_t>> counts(2, std::vector<std::uint32_t>());
        const auto fill = [&](int part, int from, int to) {
            std::vector<std::uint8_t>& list = lists[part];
            std::vector<std::uint32_t>& count = counts[part];
            count.reserve(std::size_t(to - from));
            std::vector<int> distance(palette.size());
            for (int f = from; f < to; ++f) {
                // The centre of cell f, each channel's six bits times 4 plus 2: level 10 covers 40
                // to 43 and has its centre at 42.
                const int r = ((f >> 12) << 2) + 2, g = (((f >> 6) & 63) << 2) + 2, b = ((f & 63) << 2) + 2;
                int best = 1 << 30;
                for (std::size_t i = 0; i < palette.size(); ++i) {
                    const int dr = palette[i].r - r, dg = palette[i].g - g, db = palette[i].b - b;
                    distance[i] = dr * dr + dg * dg + db * db;
                    best = std::min(best, distance[i]);
                }
                // 7 > the diameter of a cell (2 * sqrt(3) * 2).
                const double reach = std::sqrt(double(best)) + 7.0;
                // An entry nearest to some colour in the cell can be farther from the centre than
                // the best one by at most twice the centre-to-corner distance. With best = 9 the
                // reach is 10 and the limit 101, the + 1 making up for rounding down. The best
                // entry itself passes, so no list is empty.
                const int limit = int(reach * reach) + 1;
                std::uint32_t n = 0;
                for (std::size_t i = 0; i < palette.size(); ++i)
                    if (distance[i] <= limit) {
                        list.push_back(std::uint8_t(i));
                        ++n;
                    }
                count.push_back(n);
            }
        };
        ForEachShare(2,
                     [&fill](int half) { fill(half, half * kFineCells / 2, (half + 1) * kFineCells / 2); });
        // Each candidate with its colour beside its index: one load a candidate in the search.
        candidates_.reserve(lists[0].size() + lists[1].size());
        for (const std::vector<std::uint8_t>& list : lists)
            for (std::uint8_t i : list)
                candidates_.push_back(std::uint32_t(i) | std::uint32_t(palette[i].r) << 8 |
                                      std::uint32_t(palette[i].g) << 16 | std::uint32_t(palette[i].b) << 24);
        // Running totals become the start of each cell's list: counts 2, 3 and 1 give starts 0, 2
        // and 5, and the end is 6. The halves must be joined in the same order as their candidates
        // above.
        std::uint32_t at = 0;
        int f = 0;
        for (int part = 0; part < 2; ++part)
            for (std::uint32_t n : counts[part]) {
                start_[std::size_t(f++)] = at;
                at += n;
            }
        start_[kFineCells] = at;
    }

    std::uint8_t operator()(int r, int g, int b) const {
        const int f = (r >> 2) << 12 | (g >> 2) << 6 | (b >> 2);
        const std::uint32_t from = start_[std::size_t(f)], to = start_[std::size_t(f) + 1];
        // The low byte is the palette index. Candidates stand in ascending index order, so on a
        // tie the lowest index wins.
        std::uint8_t best = std::uint8_t(candidates_[from]);
        int bestDistance = 1 << 30;
        for (std::uint32_t k = from; k < to; ++k) {
            const std::uint32_t c = candidates_[k];
            const int dr = int((c >> 8) & 0xFF) - r, dg = int((c >> 16) & 0xFF) - g, db = int(c >> 24) - b;
            const int d = dr * dr + dg * dg + db * db;
            if (d < bestDistance) {
                bestDistance = d;
                best = std::uint8_t(c);
                if (d == 0)
                    break; // nothing nearer; a later one as near would not win
            }
        }
        return best;
    }

private:
    std::vector<std::uint32_t> start_;
    std::vector<std::uint32_t> candidates_; // index | r << 8 | g << 16 | b << 24
};

// Floyd-Steinberg over rows [y0, y1), serpentine, with the carried error damped a little so
// that flat areas stay calm.
// Index row y goes to indices + (y - y0) * width: inside rows of this part already read, so the
// bitmap's own memory holds the result.
void diffuse(const QImage& rgb, int y0, int y1, const std::vector<tRgb>& palette,
             const NearestColor& nearestOf, std::uint8_t* indices) {
    const int width = rgb.width();
    // Errors for this row and the next, in sixteenths, three channels a pixel. Pixel x lives at x
    // + 1, so that the neighbours of the first and last pixel fall into a spare element at each
    // end and need no bounds check.
    std::vector<int> current(std::size_t(width + 2) * 3, 0), below(current.size(), 0);
    for (int y = y0; y < y1; ++y) {
        const uchar* row = rgb.constScanLine(y);
        std::uint8_t* out = indices + std::size_t(y - y0) * std::size_t(width);
        // The direction counts from y0, since a part's first row must run left to right: its
        // indices go into that same row's memory, and writing from the right would overwrite
        // pixels not yet read. From the second row on, the indices end before the row being read,
        // so either direction works.
        const bool leftToRight = ((y - y0) & 1) == 0;
        const int step = leftToRight ? 1 : -1;
        // After the swap this buffer still holds the errors of the row just finished.
        std::fill(below.begin(), below.end(), 0);
        for (int i = 0, x = leftToRight ? 0 : width - 1; i < width; ++i, x += step) {
            int* err = &current[std::size_t(x + 1) * 3];
            int want[3];
            for (int c = 0; c < 3; ++c)
                want[c] = std::clamp(row[x * 3 + c] + (err[c] * kDiffusionEighths / 8 + 8) / 16, 0, 255);
            const std::uint8_t chosen = nearestOf(want[0], want[1], want[2]);
            out[x] = chosen;
            const int got[3] = {palette[chosen].r, palette[chosen].g, palette[chosen].b};
            for (int c = 0; c < 3; ++c) {
                // The error is taken from the clamped colour and spread 7, 3, 5 and 1, in all 16
                // sixteenths; the damping comes when it is read. An error of 20 hands 140 to the
                // next pixel, which adds (140 * 4 / 8 + 8) / 16 = 4 to its value.
                const int e = want[c] - got[c];
                current[std::size_t(x + 1 + step) * 3 + c] += e * 7;
                below[std::size_t(x + 1 - step) * 3 + c] += e * 3;
                below[std::size_t(x + 1) * 3 + c] += e * 5;
                below[std::size_t(x + 1 + step) * 3 + c] += e;
            }
        }
        std::swap(current, below);
    }
}

} // namespace

// Takes the bitmap over and overwrites its pixels. The row pointers in the result lead into that
// memory, so they hold as long as its storage does. The gate is called from both histogram shares,
// so it must allow calls from two threads at once.
tQuantizedPicture QuantizeForGif(QImage&& rgb, const tRowGate& gate) {
    Q_ASSERT(rgb.format() == QImage::Format_RGB888);
    tQuantizedPicture out;
    const int width = rgb.width(), height = rgb.height();
    uchar* memory = rgb.bits(); // the bitmap is ours now; its memory takes the indices
    const qsizetype stride = rgb.bytesPerLine();
    const int middle = height / 2;
    const auto rowsAt = [&](uchar* base, int from, int to) {
        for (int y = from; y < to; ++y)
            out.rows.push_back(base + std::size_t(y - from) * std::size_t(width));
    };

    if (quantizeExactly(rgb, memory, out.palette, gate)) {
        rowsAt(memory, 0, height);
        out.storage = std::move(rgb);
        return out;
    }

    // The two histograms on the two cores.
    auto moments = std::make_unique<WuMoments>();
    auto fine = std::make_unique<FineHistogram>();
    // Both shares read all the rows, each filling its own histogram, and so both ask the gate for
    // each row.
    ForEachShare(2, [&](int which) {
        if (which == 1)
            fine->collect(rgb, gate);
        else
            moments->collect(rgb, gate);
    });
    WuCuts cuts(*moments);
    out.palette = cuts.palette(256);
    moments.reset();
    refine(out.palette, *fine, kRefinements);
    fine.reset();

    // Each half of the picture is diffused on its own core into its own rows.
    const NearestColor nearestOf(out.palette);
    // The lower half's indices start at its own first pixel row, not right behind the upper
    // half's, so neither share writes over pixels that the other still has to read. The two halves
    // are therefore not contiguous, which is why rows are handed out as pointers. No error is
    // carried across the middle.
    uchar* lowerHalf = memory + qsizetype(middle) * stride;
    ForEachShare(2, [&](int half) {
        if (half == 1)
            diffuse(rgb, middle, height, out.palette, nearestOf, lowerHalf);
        else
            diffuse(rgb, 0, middle, out.palette, nearestOf, memory);
    });
    rowsAt(memory, 0, middle);
    rowsAt(lowerHalf, middle, height);
    // Moving the image hands over its buffer without copying it, so the pointers collected above
    // stay valid.
    out.storage = std::move(rgb);
    return out;
}

} // namespace TavoUnitGraphics
