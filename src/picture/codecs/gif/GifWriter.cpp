#include "picture/codecs/gif/GifWriter.h"

#include "common/WorkerThread.h"
#include "picture/PictureErrors.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>

namespace TavoUnitGraphics {

namespace {

constexpr int kMaxBits = 12;
constexpr int kLastCode = (1 << kMaxBits) - 1; // 4095: at this point the table starts over

// Codes packed least significant bit first, as GIF wants them; every 32 bits go to the sink
// as four bytes.
template <typename Sink> class BitPacker {
public:
    explicit BitPacker(Sink& sink) : sink_(sink) {}
    void put(std::uint32_t code, int width) {
        accumulator_ |= std::uint64_t(code) << count_;
        count_ += width;
        if (count_ >= 32) {
            sink_.word(std::uint32_t(accumulator_));
            accumulator_ >>= 32;
            count_ -= 32;
        }
    }
    // The bits of a word begun, the last byte filled up with zeros.
    void finish() {
        for (; count_ > 0; count_ -= 8, accumulator_ >>= 8)
            sink_.byte(std::uint8_t(accumulator_));
        count_ = 0;
    }
    std::uint64_t pendingBits() const { return accumulator_; }
    int pendingCount() const { return count_; }

private:
    Sink& sink_;
    std::uint64_t accumulator_ = 0;
    int count_ = 0;
};

// A part's packed codes, kept in pieces of a megabyte (no doubling copies of a growing buffer).
class PackedCodes {
public:
    void word(std::uint32_t w) {
        if (chunks_.empty() || chunks_.back().size() + 4 > kChunk) {
            chunks_.emplace_back();
            chunks_.back().reserve(kChunk);
        }
        std::vector<std::uint8_t>& chunk = chunks_.back();
        const std::size_t at = chunk.size();
        chunk.resize(at + 4);
        qToLittleEndian(w, chunk.data() + at);
    }
    // Every whole word, in order (a part ends with the bits its packer still holds).
    template <typename Visit> void forEachWord(const Visit& visit) const {
        for (const std::vector<std::uint8_t>& chunk : chunks_)
            for (std::size_t at = 0; at < chunk.size(); at += 4)
                visit(qFromLittleEndian<std::uint32_t>(chunk.data() + at));
    }

private:
    static constexpr std::size_t kChunk = std::size_t(1) << 20;
    std::vector<std::vector<std::uint8_t>> chunks_;
};

// The data as GIF carries it: sub-blocks of at most 255 bytes after their length, to the device
// about 64 KiB at a time.
class SubBlocks {
public:
    explicit SubBlocks(QIODevice& out) : out_(out) { buffer_.reserve(kFlushAt + 256); }
    void word(std::uint32_t w) {
        byte(std::uint8_t(w));
        byte(std::uint8_t(w >> 8));
        byte(std::uint8_t(w >> 16));
        byte(std::uint8_t(w >> 24));
    }
    void byte(std::uint8_t byte) {
        if (block_ == 0) {
            buffer_.push_back(0); // this block's length, set when it is full or closed
            lengthAt_ = buffer_.size() - 1;
        }
        buffer_.push_back(byte);
        if (++block_ == 255)
            closeBlock();
    }
    void finish() {
        if (block_ > 0)
            closeBlock();
        buffer_.push_back(0); // the empty block ends the data
        flush();
    }

private:
    static constexpr std::size_t kFlushAt = 64 * 1024;
    void closeBlock() {
        buffer_[lengthAt_] = std::uint8_t(block_);
        block_ = 0;
        if (buffer_.size() >= kFlushAt)
            flush();
    }
    void flush() {
        const qint64 size = qint64(buffer_.size());
        if (out_.write(reinterpret_cast<const char*>(buffer_.data()), size) != size)
            throw PictureWriteError(WriteFailure(out_, errno));
        buffer_.clear();
    }

    QIODevice& out_;
    std::vector<std::uint8_t> buffer_;
    std::size_t lengthAt_ = 0;
    int block_ = 0;
};

// The strings known so far: (prefix code, next index) -> code, open addressing in a table small
// enough to stay in the core's first cache, emptied whenever the codes start over.
class StringTable {
public:
    static constexpr std::uint32_t kSlots = 1u << 13; // twice the codes there can be

    void clear() { std::fill(slots_.begin(), slots_.end(), 0u); }

    // The code of the string, or -1; `slot` is where it would go.
    int find(std::uint32_t key, std::uint32_t& slot) const {
        slot = (key * 2654435761u) >> (32 - 13);
        for (;;) {
            const std::uint32_t entry = slots_[slot];
            if (entry == 0)
                return -1;
            if ((entry >> kMaxBits) == key + 1)
                return int(entry & kLastCode);
            slot = (slot + 1) & (kSlots - 1);
        }
    }
    void insert(std::uint32_t slot, std::uint32_t key, int code) {
        slots_[slot] = (key + 1) << kMaxBits | std::uint32_t(code);
    }

private:
    std::array<std::uint32_t, kSlots> slots_{};
};

// One part's codes, as after a Clear code (which it does not hold itself).
struct Piece {
    PackedCodes words;
    std::uint64_t tailBits = 0; // the bits after the last whole word
    int tailCount = 0;
    int endWidth = 0; // the width of the code that follows its last
};

void encodePiece(const std::vector<const std::uint8_t*>& rows, std::size_t from, std::size_t to, int width,
                 int minCodeSize, Piece& piece) {
    const int clearCode = 1 << minCodeSize;
    const int endCode = clearCode + 1;
    int next = endCode + 1;
    int bits = minCodeSize + 1;
    auto table = std::make_unique<StringTable>();
    BitPacker<PackedCodes> out(piece.words);
    // A code goes out at the current width; the width grows once the next code would not fit
    // (the decoder's reckoning, one code behind the table).
    const auto send = [&](int code) {
        out.put(std::uint32_t(code), bits);
        if (next >= (1 << bits) && bits < kMaxBits)
            ++bits;
    };
    int current = -1;
    for (std::size_t y = from; y < to; ++y) {
        const std::uint8_t* row = rows[y];
        for (int x = 0; x < width; ++x) {
            const int index = row[x];
            if (current < 0) {
                current = index;
                continue;
            }
            const std::uint32_t key = std::uint32_t(current) << 8 | std::uint32_t(index);
            std::uint32_t slot = 0;
            const int known = table->find(key, slot);
            if (known >= 0) {
                current = known;
                continue;
            }
            send(current);
            current = index;
            if (next >= kLastCode) {
                send(clearCode);
                next = endCode + 1;
                bits = minCodeSize + 1;
                table->clear();
            } else {
                table->insert(slot, key, next++);
            }
        }
    }
    if (current >= 0)
        send(current);
    piece.tailBits = out.pendingBits();
    piece.tailCount = out.pendingCount();
    piece.endWidth = bits;
}

} // namespace

void WriteGifImageData(QIODevice& out, const std::vector<const std::uint8_t*>& rows, int width,
                       int minCodeSize, int pieces) {
    const std::uint32_t clearCode = 1u << minCodeSize;
    const std::size_t height = rows.size();
    const std::size_t count =
        std::clamp<std::size_t>(std::size_t(std::max(pieces, 1)), 1, std::max<std::size_t>(height, 1));
    std::vector<Piece> parts(count);
    // Each part on its own thread, the first on this one.
    ForEachShare(int(count), [&](int part) {
        const std::size_t i = std::size_t(part);
        encodePiece(rows, height * i / count, height * (i + 1) / count, width, minCodeSize, parts[i]);
    });
    // Clear, the first part; Clear at the width the part ended with, the next part (whose codes
    // start at the first width again); ... ; End at the last part's width. Each part goes out
    // as soon as it is joined.
    SubBlocks blocks(out);
    BitPacker<SubBlocks> stream(blocks);
    stream.put(clearCode, minCodeSize + 1);
    for (std::size_t i = 0; i < count; ++i) {
        parts[i].words.forEachWord([&stream](std::uint32_t w) { stream.put(w, 32); });
        stream.put(std::uint32_t(parts[i].tailBits), parts[i].tailCount);
        stream.put(i + 1 < count ? clearCode : clearCode + 1, parts[i].endWidth);
        parts[i] = Piece();
    }
    stream.finish();
    blocks.finish();
}

void WriteIndexedGif(QIODevice& out, int width, int height, const std::vector<tRgb>& palette,
                     const std::vector<const std::uint8_t*>& rows, int pieces) {
    Q_ASSERT(palette.size() <= 256 && rows.size() == std::size_t(height));
    int bits = 1;
    while ((1 << bits) < int(palette.size()))
        ++bits;
    QByteArray head("GIF87a");
    const auto put16 = [&head](int value) {
        head.append(char(value & 0xFF)).append(char(value >> 8));
    };
    put16(width);
    put16(height);
    head.append(char(0x80 | (bits - 1) << 4 | (bits - 1))); // a colour table of 2^bits entries
    head.append('\0').append('\0');                         // background 0, no aspect ratio
    for (int i = 0; i < (1 << bits); ++i) {
        const tRgb color = std::size_t(i) < palette.size() ? palette[std::size_t(i)] : tRgb{0, 0, 0};
        head.append(char(color.r)).append(char(color.g)).append(char(color.b));
    }
    head.append(',');
    put16(0);
    put16(0);
    put16(width);
    put16(height);
    head.append('\0'); // no colour table of its own, not interlaced
    const int minCodeSize = std::max(2, bits);
    head.append(char(minCodeSize));
    if (out.write(head) != head.size())
        throw PictureWriteError(WriteFailure(out, errno));
    WriteGifImageData(out, rows, width, minCodeSize, pieces);
    if (out.write(";", 1) != 1)
        throw PictureWriteError(WriteFailure(out, errno));
}

} // namespace TavoUnitGraphics
