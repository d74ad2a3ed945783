// Pieces compressed apart and laid end to end must read back as one DEFLATE stream, whatever
// blocks libdeflate chose for them: stored (noise), Huffman-coded (text-like), or a piece empty.
#include "picture/codecs/png/DeflateSlice.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <vector>

namespace {

using TavoUnitGraphics::DeflateSlice;

// Picks the bytes a piece is filled with, and through them the kind of DEFLATE block the
// compressor is likely to choose. Each join case lists several; makePiece turns them into data,
// DeflateSlice compresses each piece alone, and inflateAll reads the concatenation back through
// zlib for comparison with the uncompressed whole.
enum class Content { Noise, FewValues, Runs, Empty };

// Empty ignores the size. Runs changes its byte every 1000 positions and wraps after 256,000, so a
// piece shorter than that step is all zeros.
std::vector<unsigned char> makePiece(Content content, std::size_t size, std::mt19937& random) {
    std::vector<unsigned char> piece(content == Content::Empty ? 0 : size);
    for (std::size_t i = 0; i < piece.size(); ++i)
        piece[i] = content == Content::Noise       ? static_cast<unsigned char>(random())
                   : content == Content::FewValues ? static_cast<unsigned char>(random() % 5)
                                                   : static_cast<unsigned char>(i / 1000);
    return piece;
}

// Reads raw DEFLATE: the negative window bits tell zlib to expect no header or checksum. The 16
// spare bytes let output longer than expected show up in the result's size. The status is handed
// back, not checked here, because one test wants a stream that has not ended.
std::vector<unsigned char> inflateAll(const QByteArray& stream, std::size_t expected, int& status) {
    std::vector<unsigned char> out(expected + 16);
    z_stream z{};
    inflateInit2(&z, -15);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.constData()));
    z.avail_in = uInt(stream.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    status = inflate(&z, Z_FINISH);
    // Had an earlier piece been marked as final, inflate would stop there and leave the later
    // pieces unread.
    EXPECT_EQ(z.avail_in, 0u) << "bytes after the stream's end";
    out.resize(z.total_out);
    inflateEnd(&z);
    return out;
}

struct JoinCase {
    int level;
    std::vector<Content> pieces;
};

class DeflateSliceJoin : public ::testing::TestWithParam<JoinCase> {};

TEST_P(DeflateSliceJoin, PiecesLaidEndToEndReadBackAsTheWhole) {
    // The fixed seed makes a failing case repeatable. A stored block holds at most 65,535 bytes,
    // so the two largest sizes need several when stored.
    std::mt19937 random(7);
    // Sizes that put the last block's end at every bit position over the cases.
    for (std::size_t size : {1u, 3u, 777u, 65'536u, 400'000u}) {
        std::vector<unsigned char> whole;
        QByteArray stream;
        const auto& pieces = GetParam().pieces;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            // Adding the index gives neighbours different lengths, such as 777, 778 and 779.
            const std::vector<unsigned char> piece = makePiece(pieces[i], size + i, random);
            whole.insert(whole.end(), piece.begin(), piece.end());
            const QByteArray deflated =
                DeflateSlice(piece.data(), piece.size(), GetParam().level, i + 1 == pieces.size());
            // The block's length 0 and its complement 0xFFFF start on a byte boundary, so the next
            // piece can be appended as whole bytes with no bit shifting.
            if (i + 1 < pieces.size()) { // a sync flush's end: an empty stored block
                EXPECT_TRUE(deflated.endsWith(QByteArray("\0\0\xff\xff", 4)));
            }
            stream += deflated;
        }
        int status = 0;
        const std::vector<unsigned char> back = inflateAll(stream, whole.size(), status);
        EXPECT_EQ(status, Z_STREAM_END) << "piece size " << size;
        EXPECT_TRUE(back == whole) << "piece size " << size;
    }
}

// Level 0 only stores and 12 is libdeflate's strongest. Empty pieces stand in the middle, at the
// end, where one must still close the stream, and twice at the start.
INSTANTIATE_TEST_SUITE_P(
    LevelsAndContents, DeflateSliceJoin,
    ::testing::Values(JoinCase{0, {Content::Noise, Content::Runs, Content::FewValues}},
                      JoinCase{1, {Content::FewValues, Content::Noise, Content::Runs, Content::FewValues}},
                      JoinCase{4, {Content::Runs, Content::Empty, Content::FewValues}},
                      JoinCase{6, {Content::Noise, Content::Noise}},
                      JoinCase{12, {Content::FewValues, Content::Runs, Content::Empty}},
                      JoinCase{6, {Content::Empty, Content::Empty, Content::FewValues}},
                      JoinCase{6, {Content::FewValues}}));

TEST(DeflateSlice, TheLastPieceEndsTheStreamAndNoOtherDoes) {
    const std::vector<unsigned char> data(10'000, 'x');
    int status = 0;
    inflateAll(DeflateSlice(data.data(), data.size(), 6, true), data.size(), status);
    EXPECT_EQ(status, Z_STREAM_END);
    // Inflate stops here for want of input, not of room: 16 output bytes are still free, and all
    // 10,000 bytes must already have come out.
    const std::vector<unsigned char> back =
        inflateAll(DeflateSlice(data.data(), data.size(), 6, false), data.size(), status);
    EXPECT_NE(status, Z_STREAM_END); // the stream goes on: a piece follows
    EXPECT_TRUE(back == data);
}

} // namespace
