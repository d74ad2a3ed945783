// Our GIF writer's files read back by giflib index for index: every code width, the table
// starting over when full, and a picture compressed in parts laid end to end.
#include "picture/codecs/gif/GifWriter.h"

#include <QBuffer>

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

using namespace TavoUnitGraphics;

// Three kinds of data for the compressor: noise with few long repeats, blocks of equal values, and
// a diagonal ramp.
enum class Content { Noise, Runs, Gradient };

struct Plane {
    int width = 0, height = 0;
    std::vector<std::uint8_t> indices;
    // The pointers lead into the indices, so they hold only while this plane lives and its vector
    // is not resized.
    std::vector<const std::uint8_t*> rows() const {
        std::vector<const std::uint8_t*> r;
        for (int y = 0; y < height; ++y)
            r.push_back(indices.data() + std::size_t(y) * std::size_t(width));
        return r;
    }
};

Plane makePlane(int width, int height, int colors, Content content) {
    Plane p{width, height, std::vector<std::uint8_t>(std::size_t(width) * std::size_t(height))};
    // Seeded from the case's own numbers, so a failing case gives the same noise on every run.
    std::mt19937 random(std::uint32_t(width * 31 + height * 7 + colors));
    for (std::size_t i = 0; i < p.indices.size(); ++i) {
        const int x = int(i % std::size_t(width)), y = int(i / std::size_t(width));
        // Runs change value every 37 columns and every 5 rows and take 0, 7 or 14: x = 40, y = 5
        // gives (1 + 1) % 3 * 7 = 14, which the remainder below turns into 2 for 4 colours.
        const int value = content == Content::Noise  ? int(random() % 1000)
                          : content == Content::Runs ? (x / 37 + y / 5) % 3 * 7
                                                     : x + y;
        // The remainder keeps each index inside the palette; with at most 256 colours it also fits
        // a byte.
        p.indices[i] = std::uint8_t(value % colors);
    }
    return p;
}

// The bytes are borrowed, so the array must outlive the reading; the position moves on with each
// call of readMemory.
struct Reader {
    const QByteArray* data;
    qsizetype at = 0;
};

int readMemory(GifFileType* gif, GifByteType* out, int length) {
    auto* reader = static_cast<Reader*>(gif->UserData);
    // Near the end fewer bytes are left than giflib asks for. The smaller count is returned, down
    // to 0, and giflib takes a short read as an error, so a file cut short is refused rather than
    // read past its end.
    const int n = int(std::min<qsizetype>(length, reader->data->size() - reader->at));
    std::memcpy(out, reader->data->constData() + reader->at, std::size_t(n));
    reader->at += n;
    return n;
}

// giflib's view of the file: the one image's indices, or nothing when it refuses the file.
std::vector<std::uint8_t> readBack(const QByteArray& file, int& width, int& height) {
    Reader reader{&file};
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, readMemory, &error);
    if (!gif)
        return {};
    std::vector<std::uint8_t> indices;
    // When the file is refused or holds another number of images, width and height stay as the
    // caller set them and the result is empty.
    if (DGifSlurp(gif) == GIF_OK && gif->ImageCount == 1) {
        const SavedImage& image = gif->SavedImages[0];
        width = image.ImageDesc.Width;
        height = image.ImageDesc.Height;
        // Copied out here because DGifCloseFile frees the raster.
        indices.assign(image.RasterBits, image.RasterBits + std::size_t(width) * std::size_t(height));
    }
    DGifCloseFile(gif, &error);
    return indices;
}

// One picture to write: its size, its number of colours, what fills it, and in how many parts the
// writer is asked to compress it.
struct WriteCase {
    int width, height, colors;
    Content content;
    int pieces;
};

class GifWriterReadBack : public ::testing::TestWithParam<WriteCase> {};

TEST_P(GifWriterReadBack, GiflibReadsEveryIndexBack) {
    const WriteCase& c = GetParam();
    const Plane plane = makePlane(c.width, c.height, c.colors, c.content);
    std::vector<tRgb> palette;
    // The third channel wraps around in a byte: i = 100 gives 300, stored as 44. Only the indices
    // are compared afterwards, not these colours.
    for (int i = 0; i < c.colors; ++i)
        palette.push_back({std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i * 3)});
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    WriteIndexedGif(buffer, plane.width, plane.height, palette, plane.rows(), c.pieces);
    const QByteArray file = buffer.data();
    EXPECT_TRUE(file.startsWith("GIF87a"));
    EXPECT_TRUE(file.endsWith(";"));
    // Zeros, which no case has as its size, so a refused file fails the size checks too.
    int width = 0, height = 0;
    const std::vector<std::uint8_t> back = readBack(file, width, height);
    EXPECT_EQ(width, plane.width);
    EXPECT_EQ(height, plane.height);
    EXPECT_TRUE(back == plane.indices);
}

INSTANTIATE_TEST_SUITE_P(
    WidthsContentsAndParts, GifWriterReadBack,
    ::testing::Values(
        // Two colours: the smallest code size GIF has (2), codes from 3 bits up.
        WriteCase{1, 1, 2, Content::Noise, 1}, WriteCase{97, 13, 2, Content::Noise, 3},
        WriteCase{64, 64, 4, Content::Runs, 2}, WriteCase{300, 200, 16, Content::Noise, 2},
        // Noise of 256 colours fills the table many times over (12-bit codes, Clear at 4095).
        WriteCase{640, 480, 256, Content::Noise, 1}, WriteCase{640, 480, 256, Content::Noise, 2},
        WriteCase{640, 481, 256, Content::Gradient, 7}, WriteCase{1000, 3, 200, Content::Runs, 5},
        // More parts than rows: each row its own part at most.
        WriteCase{50, 2, 8, Content::Noise, 6}));

TEST(GifWriter, APartCostsTheFileOnlyAFewHundredBytes) {
    const Plane plane = makePlane(800, 600, 256, Content::Gradient);
    // All entries are equal because only the lengths of the files matter here, and both files
    // carry the same palette.
    std::vector<tRgb> palette(256, tRgb{1, 2, 3});
    QBuffer one, four;
    one.open(QIODevice::WriteOnly);
    four.open(QIODevice::WriteOnly);
    WriteIndexedGif(one, plane.width, plane.height, palette, plane.rows(), 1);
    WriteIndexedGif(four, plane.width, plane.height, palette, plane.rows(), 4);
    // Four parts have three seams between them, and each may add up to 1024 bytes, 3072 together.
    EXPECT_LE(four.data().size(), one.data().size() + 3 * 1024);
}

} // namespace
