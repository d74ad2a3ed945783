// A JPEG titled without decoding its picture: every block of the picture found again, bit for
// bit, at its new place, for each sampling and kind of source; the border and strip as the
// ordinary path draws them; what cannot be done so refused with its reason.
#include "picture/lossless/BlockCopier.h"

#include "picture/PictureErrors.h"
#include "support/ExifBuilder.h"
#include "support/LosslessReplay.h"
#include "support/PictureFiles.h"
#include "support/Pictures.h"
#include "support/TempFolder.h"
#include "title/TitleLayout.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTransform>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include <jpeglib.h>
#include <lcms2.h>

namespace {

using namespace TavoUnitGraphics;

// A JPEG made by libjpeg-turbo's own cjpeg, at quality 85.
QByteArray cjpeg(const QImage& picture, const QStringList& options) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    QByteArray ppm =
        "P6\n" + QByteArray::number(rgb.width()) + ' ' + QByteArray::number(rgb.height()) + "\n255\n";
    for (int y = 0; y < rgb.height(); ++y)
        ppm.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), qsizetype(rgb.width()) * 3);
    QProcess process;
    process.start(QStringLiteral("cjpeg"),
                  QStringList{QStringLiteral("-quality"), QStringLiteral("85")} + options);
    process.write(ppm);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(30000));
    return process.readAllStandardOutput();
}

QByteArray cjpeg(QSize size, const QStringList& options) {
    return cjpeg(TestPictures::Photo(size.width(), size.height()), options);
}

// The Huffman tables and the coded data of the file (from its first table on), and the same of
// it written again by libjpeg-turbo's jpegtran -optimize: the same coefficients, with tables
// optimized by the library. (jpegtran writes a lone grey component's sampling as 1 x 1 in the
// frame header before them.)
std::pair<QByteArray, QByteArray> codedAndOptimizedByJpegtran(const QByteArray& jpeg) {
    QProcess process;
    process.start(QStringLiteral("jpegtran"),
                  {QStringLiteral("-optimize"), QStringLiteral("-copy"), QStringLiteral("none")});
    process.write(jpeg);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(30000));
    const QByteArray optimized = process.readAllStandardOutput();
    const auto coded = [](const QByteArray& file) {
        return file.mid(file.indexOf("\xFF\xC4"));
    };
    return {coded(jpeg), coded(optimized)};
}

// A decompressor made for the file in memory (the test's errors end it: the library's own manager).
void startReading(jpeg_decompress_struct& info, jpeg_error_mgr& err, const QByteArray& jpeg) {
    info.err = jpeg_std_error(&err);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(jpeg.constData()),
                 static_cast<unsigned long>(jpeg.size()));
}

// The quantized coefficients of each component, and how the file is made.
struct tCoefficients {
    using tBlock = std::array<JCOEF, DCTSIZE2>;
    std::vector<std::vector<std::vector<tBlock>>> components; // [component][row][column]
    bool progressive = false;
    std::vector<std::vector<UINT16>> tables;
    std::vector<std::pair<int, int>> sampling; // each component's blocks in an MCU, across and down
};

tCoefficients coefficientsOf(const QByteArray& jpeg) {
    tCoefficients out;
    jpeg_decompress_struct info;
    jpeg_error_mgr err;
    startReading(info, err, jpeg);
    jpeg_read_header(&info, TRUE);
    out.progressive = info.progressive_mode;
    jvirt_barray_ptr* arrays = jpeg_read_coefficients(&info);
    for (int c = 0; c < info.num_components; ++c) {
        const jpeg_component_info& comp = info.comp_info[c];
        auto& rows = out.components.emplace_back();
        for (JDIMENSION r = 0; r < comp.height_in_blocks; ++r) {
            JBLOCKARRAY row = (*info.mem->access_virt_barray)(reinterpret_cast<j_common_ptr>(&info),
                                                              arrays[c], r, 1, FALSE);
            auto& blocks = rows.emplace_back(comp.width_in_blocks);
            for (JDIMENSION b = 0; b < comp.width_in_blocks; ++b)
                std::copy(row[0][b], row[0][b] + DCTSIZE2, blocks[b].begin());
        }
        std::vector<UINT16> table(DCTSIZE2);
        std::copy(info.quant_tbl_ptrs[comp.quant_tbl_no]->quantval,
                  info.quant_tbl_ptrs[comp.quant_tbl_no]->quantval + DCTSIZE2, table.begin());
        out.tables.push_back(table);
        out.sampling.emplace_back(comp.h_samp_factor, comp.v_samp_factor);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return out;
}

// The file with one coefficient changed (block (row, column) of the component, at natural index
// k), written again as a progressive file: its scans' point transforms let it hold values that a
// baseline file cannot.
QByteArray withCoefficient(const QByteArray& jpeg, int component, int row, int column, int k, JCOEF value) {
    jpeg_decompress_struct in;
    jpeg_error_mgr inErr;
    startReading(in, inErr, jpeg);
    jpeg_read_header(&in, TRUE);
    jvirt_barray_ptr* arrays = jpeg_read_coefficients(&in);
    JBLOCKARRAY blocks = (*in.mem->access_virt_barray)(reinterpret_cast<j_common_ptr>(&in), arrays[component],
                                                       JDIMENSION(row), 1, TRUE);
    blocks[0][column][k] = value;
    jpeg_compress_struct out;
    jpeg_error_mgr outErr;
    out.err = jpeg_std_error(&outErr);
    jpeg_create_compress(&out);
    unsigned char* bytes = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&out, &bytes, &size);
    jpeg_copy_critical_parameters(&in, &out);
    jpeg_simple_progression(&out);
    jpeg_write_coefficients(&out, arrays);
    jpeg_finish_compress(&out);
    jpeg_destroy_compress(&out);
    jpeg_finish_decompress(&in);
    jpeg_destroy_decompress(&in);
    const QByteArray written(reinterpret_cast<const char*>(bytes), qsizetype(size));
    std::free(bytes);
    return written;
}

// The file with an EXIF block saying it is shown with the orientation, spliced in after its
// start of image.
QByteArray turned(const QByteArray& jpeg, int orientation) {
    TestExif::Camera camera;
    camera.orientation = std::uint16_t(orientation);
    camera.thumbnail = false;
    const QByteArray exif = QByteArray("Exif\0\0", 6) + TestExif::Build(camera);
    const int length = int(exif.size()) + 2;
    return jpeg.left(2) + QByteArray("\xFF\xE1", 2) + char(length >> 8) + char(length & 0xFF) + exif +
           jpeg.mid(2);
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// Pixels as libjpeg decodes them, RGB: each block by itself (no smoothing across blocks), or
// with the library's own upsampling of chroma, as a viewer decodes them.
QImage blockwiseDecoded(const QByteArray& jpeg, bool fancy = false) {
    jpeg_decompress_struct info;
    jpeg_error_mgr err;
    startReading(info, err, jpeg);
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    info.do_fancy_upsampling = fancy ? TRUE : FALSE;
    jpeg_start_decompress(&info);
    QImage image(int(info.output_width), int(info.output_height), QImage::Format_RGB888);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image.scanLine(int(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return image;
}

double psnr(const QImage& a, const QImage& b) {
    double squares = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width() * 3; ++x) {
            const double d = double(a.constScanLine(y)[x]) - b.constScanLine(y)[x];
            squares += d * d;
        }
    const double mse = squares / (double(a.width()) * a.height() * 3);
    return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

tTitleSettings look(int location) {
    tTitleSettings look;
    look.Name = QStringLiteral("Liberation Serif");
    look.Size = 14;
    look.BorderSize = 5;
    look.BorderColor = 0x2060C0;
    look.Background = 0xF0F0F0;
    look.Color = 0x000080;
    look.Location = std::uint8_t(location);
    return look;
}

struct tSource {
    const char* name;
    QStringList options;
    tMcu mcu;
    QSize size = QSize(96, 64);
};

class LosslessJpeg : public ::testing::TestWithParam<tSource> {
protected:
    TempFolder folder;
};

TEST_P(LosslessJpeg, EveryBlockOfThePictureIsCopiedAndTheRestIsTheOrdinaryComposition) {
    const tSource& source = GetParam();
    const QByteArray file = cjpeg(source.size, source.options);
    ASSERT_FALSE(file.isEmpty());
    for (const int location : {0, 1}) {
        SCOPED_TRACE(location == 0 ? "title above" : "title below");
        const tJpegBlocks jpeg(file);
        EXPECT_EQ(jpeg.mcu().width, source.mcu.width);
        EXPECT_EQ(jpeg.mcu().height, source.mcu.height);
        const tTitleSettings settings = look(location);
        const QFont font = TitleFont(settings);
        const tTitleLayout plain = LayoutTitle(jpeg.size(), settings, font, QStringLiteral("Sea"));
        EXPECT_EQ(jpeg.lead(), QPoint(0, 0));
        const std::optional<tTitleLayout> onGrid = LosslessLayout(plain, jpeg.mcu());
        ASSERT_TRUE(onGrid);
        const tTitleLayout& layout = *onGrid;
        // On the grid, the border grown alike on every side, the strip by less than an MCU.
        EXPECT_EQ(layout.picture.x() % jpeg.mcu().width, 0);
        EXPECT_EQ(layout.picture.y() % jpeg.mcu().height, 0);
        EXPECT_EQ(layout.border % std::max(jpeg.mcu().width, jpeg.mcu().height), 0);
        EXPECT_GE(layout.border, plain.border);
        EXPECT_LT(layout.lineHeight - plain.lineHeight, 16);
        const tTitleComposition composition = ComposeTitle(layout, settings, font, QStringLiteral("Sea"));
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        WriteCopyingBlocks(jpeg, composition, out, {});
        const QByteArray titled = out.data();

        const tCoefficients before = coefficientsOf(file), after = coefficientsOf(titled);
        EXPECT_FALSE(after.progressive) << "the new file is baseline";
        // Its Huffman tables are made from exact counts of its symbols: the library's own
        // optimization, coding it twice, makes the very same file.
        const auto [coded, optimized] = codedAndOptimizedByJpegtran(titled);
        EXPECT_EQ(coded, optimized) << "the tables are not the optimal ones";
        ASSERT_EQ(before.components.size(), after.components.size());
        EXPECT_EQ(before.tables, after.tables) << "the source's quantization tables";
        const int maxH = source.mcu.width / 8, maxV = source.mcu.height / 8;
        int differing = 0;
        for (std::size_t c = 0; c < before.components.size(); ++c) {
            const auto [hs, vs] = after.sampling[c];
            const auto& from = before.components[c];
            const int left = layout.picture.x() * hs / (8 * maxH), top = layout.picture.y() * vs / (8 * maxV);
            // The blocks of the picture's whole MCUs; those of a last, partial column or row of
            // MCUs are encoded again.
            const std::size_t rows = std::size_t(source.size.height() / source.mcu.height * vs);
            const std::size_t columns = std::size_t(source.size.width() / source.mcu.width * hs);
            for (std::size_t r = 0; r < rows; ++r)
                for (std::size_t b = 0; b < columns; ++b)
                    differing += from[r][b] != after.components[c][top + r][left + b];
        }
        EXPECT_EQ(differing, 0) << "blocks of the picture changed";

        // Decoded block by block: the picture's area is the source's pixels exactly; border and
        // strip are what the ordinary path makes of them, the composed picture encoded with the
        // source's settings, within JPEG's tolerance.
        const QImage result = blockwiseDecoded(titled), original = blockwiseDecoded(file);
        ASSERT_EQ(result.size(), layout.canvas);
        const QRect whole(0, 0, source.size.width() / source.mcu.width * source.mcu.width,
                          source.size.height() / source.mcu.height * source.mcu.height);
        EXPECT_EQ(result.copy(layout.picture).copy(whole), original.copy(whole))
            << "the picture's pixels changed";
        // Its partial edge, encoded again, is the picture within JPEG's tolerance.
        if (whole.size() != source.size) {
            EXPECT_GE(psnr(result.copy(layout.picture), original), 40.0) << "the picture's edge";
        }
        const QImage ordinary =
            blockwiseDecoded(cjpeg(TestPictures::Composed(composition, original), source.options));
        ASSERT_EQ(ordinary.size(), layout.canvas);
        EXPECT_GE(psnr(result.copy(layout.strip), ordinary.copy(layout.strip)), 40.0) << "the strip";
        // Every band round the picture: above, below, left and right of it.
        const QRect p = layout.picture;
        const QSize c = layout.canvas;
        for (const QRect& band : {QRect(0, 0, c.width(), p.top()),
                                  QRect(0, p.bottom() + 1, c.width(), c.height() - p.bottom() - 1),
                                  QRect(0, p.top(), p.left(), p.height()),
                                  QRect(p.right() + 1, p.top(), c.width() - p.right() - 1, p.height())}) {
            ASSERT_FALSE(band.isEmpty());
            EXPECT_GE(psnr(result.copy(band), ordinary.copy(band)), 40.0)
                << "the band at " << band.x() << "," << band.y() << " " << band.width() << "x"
                << band.height();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Samplings, LosslessJpeg,
    ::testing::Values(tSource{"444", {"-sample", "1x1"}, {8, 8}}, tSource{"422", {"-sample", "2x1"}, {16, 8}},
                      tSource{"420", {"-sample", "2x2"}, {16, 16}},
                      tSource{"440", {"-sample", "1x2"}, {8, 16}}, tSource{"grey", {"-grayscale"}, {8, 8}},
                      tSource{"progressive420", {"-sample", "2x2", "-progressive"}, {16, 16}},
                      tSource{"restarts", {"-sample", "2x2", "-restart", "1"}, {16, 16}},
                      tSource{"32", {"-sample", "3x2"}, {24, 16}},
                      tSource{"420partial", {"-sample", "2x2"}, {16, 16}, {100, 60}},
                      // Enough MCU rows for the symbols to be counted on two threads.
                      tSource{"420tall", {"-sample", "2x2"}, {16, 16}, {200, 704}},
                      tSource{"greySampled", {"-grayscale", "-sample", "2x2"}, {16, 16}},
                      tSource{"444partial", {"-sample", "1x1"}, {8, 8}, {99, 61}},
                      tSource{
                          "422partialProgressive", {"-sample", "2x1", "-progressive"}, {16, 8}, {90, 50}}),
    [](const auto& info) { return std::string(info.param.name); });

// The picture as its orientation shows it, turned by Qt.
QImage shown(const QImage& stored, int orientation) {
    const auto turnedBy = [&](qreal degrees) {
        return stored.transformed(QTransform().rotate(degrees));
    };
    switch (orientation) {
    case 2:
        return stored.mirrored(true, false);
    case 3:
        return turnedBy(180);
    case 4:
        return stored.mirrored(false, true);
    case 5:
        return turnedBy(90).mirrored(true, false);
    case 6:
        return turnedBy(90);
    case 7:
        return turnedBy(270).mirrored(true, false);
    case 8:
        return turnedBy(270);
    default:
        return stored;
    }
}

struct tTurn {
    const char* name;
    int orientation;
    QStringList options;
    QSize size;
    int location = 1; // of the title: below
};

class LosslessJpegTurned : public ::testing::TestWithParam<tTurn> {};

// A picture the camera stored on its side: its blocks turned (moved, transposed, their odd
// frequencies negated), the tables and sampling transposed with them, so that the titled file
// decodes to the picture as shown; a partial MCU is encoded again where the turn shows it: at the
// right or the bottom, or at the left or the top with the border grown to put the whole ones on
// the grid.
TEST_P(LosslessJpegTurned, TheBlocksAreTurnedAsTheOrientationShowsThePicture) {
    const tTurn& turn = GetParam();
    const QByteArray plain = cjpeg(turn.size, turn.options);
    ASSERT_FALSE(plain.isEmpty());
    const QByteArray file = turned(plain, turn.orientation);
    const tJpegBlocks jpeg(file);
    const bool sideways = turn.orientation >= 5;
    ASSERT_EQ(jpeg.size(), sideways ? turn.size.transposed() : turn.size);
    const tTitleSettings settings = look(turn.location);
    const QFont font = TitleFont(settings);
    const std::optional<tTitleLayout> onGrid = LosslessLayout(
        LayoutTitle(jpeg.size(), settings, font, QStringLiteral("Sea")), jpeg.mcu(), jpeg.lead());
    ASSERT_TRUE(onGrid);
    const tTitleLayout& layout = *onGrid;
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    WriteCopyingBlocks(jpeg, ComposeTitle(layout, settings, font, QStringLiteral("Sea")), out, {});

    const auto [coded, optimized] = codedAndOptimizedByJpegtran(out.data());
    EXPECT_EQ(coded, optimized) << "the tables are not the optimal ones";
    const tCoefficients before = coefficientsOf(plain), after = coefficientsOf(out.data());
    for (std::size_t c = 0; c < before.components.size(); ++c) {
        const auto [h, v] = before.sampling[c];
        EXPECT_EQ(after.sampling[c], sideways ? std::make_pair(v, h) : std::make_pair(h, v));
        std::vector<UINT16> table = before.tables[c];
        for (int r = 0; r < 8 && sideways; ++r)
            for (int k = 0; k < 8; ++k)
                table[std::size_t(r * 8 + k)] = before.tables[c][std::size_t(k * 8 + r)];
        EXPECT_EQ(after.tables[c], table) << "the tables go with the blocks";
    }
    // A quarter turn clockwise, block by block: stored block (x, y) of a picture R blocks high is
    // shown at (R - 1 - y, x), transposed, its odd horizontal frequencies negated.
    if (turn.orientation == 6 && turn.size.width() % 16 == 0 && turn.size.height() % 16 == 0) {
        int differing = 0, maxH = 1, maxV = 1;
        for (const auto& [h, v] : after.sampling)
            maxH = std::max(maxH, h), maxV = std::max(maxV, v);
        for (std::size_t c = 0; c < before.components.size(); ++c) {
            const auto [h, v] = after.sampling[c];
            const int left = layout.picture.x() * h / (8 * maxH), top = layout.picture.y() * v / (8 * maxV);
            const auto& stored = before.components[c];
            const std::size_t rows = stored.size();
            for (std::size_t y = 0; y < rows; ++y)
                for (std::size_t x = 0; x < stored[y].size(); ++x) {
                    const auto& block =
                        after.components[c][std::size_t(top) + x][std::size_t(left) + rows - 1 - y];
                    for (int a = 0; a < 8; ++a)
                        for (int b = 0; b < 8; ++b)
                            differing += block[std::size_t(a * 8 + b)] !=
                                         (b % 2 ? -1 : 1) * stored[y][x][std::size_t(b * 8 + a)];
                }
        }
        EXPECT_EQ(differing, 0) << "coefficients of turned blocks";
    }
    // Decoded, the picture is the source's shown as its orientation says: its whole MCUs within
    // JPEG's rounding (the decoder's two passes round a transposed block a little otherwise, and
    // chroma sampled across is upsampled down instead). A block misplaced or a frequency of the
    // wrong sign is off by tens.
    const QImage decoded = blockwiseDecoded(out.data());
    const QImage result = decoded.copy(layout.picture);
    const QImage expected = shown(blockwiseDecoded(plain), turn.orientation);
    ASSERT_EQ(result.size(), expected.size());
    const QSize mcu(jpeg.mcu().width, jpeg.mcu().height);
    const QRect whole(jpeg.lead(), QSize(result.width() / mcu.width() * mcu.width(),
                                         result.height() / mcu.height() * mcu.height()));
    EXPECT_EQ(result.rect().intersected(whole), whole);
    EXPECT_LE(TestPictures::LargestDifference(result.copy(whole), expected.copy(whole)), 3);
    // A partial MCU, encoded again with the border, is what the ordinary path makes of the
    // decoded picture there with the same tables and sampling, within JPEG's tolerance (an odd
    // border mixes its colour into the first column's chroma in both); one taken from the wrong
    // place is far off.
    QStringList options = turn.options;
    if (sideways)
        for (QString& option : options)
            if (option.size() == 3 && option[1] == QLatin1Char('x'))
                option = QString(option[2]) + QLatin1Char('x') + option[0];
    const QImage ordinary = blockwiseDecoded(
        cjpeg(TestPictures::Composed(ComposeTitle(layout, settings, font, QStringLiteral("Sea")),
                                     shown(blockwiseDecoded(plain, true), turn.orientation)),
              options));
    ASSERT_EQ(ordinary.size(), decoded.size());
    const QRect p = layout.picture;
    const QRect copied = whole.translated(p.topLeft());
    const QRect parts[] = {QRect(p.left(), p.top(), copied.left() - p.left(), p.height()),
                           QRect(copied.right() + 1, p.top(), p.right() - copied.right(), p.height()),
                           QRect(p.left(), p.top(), p.width(), copied.top() - p.top()),
                           QRect(p.left(), copied.bottom() + 1, p.width(), p.bottom() - copied.bottom())};
    for (const QRect& part : parts) {
        if (part.isEmpty())
            continue;
        EXPECT_GE(psnr(decoded.copy(part), ordinary.copy(part)), 40.0)
            << "the partial MCUs at " << part.x() << "," << part.y() << " " << part.width() << "x"
            << part.height();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Orientations, LosslessJpegTurned,
    ::testing::Values(tTurn{"mirrored420", 2, {"-sample", "2x2"}, {96, 64}},
                      tTurn{"halfRound422", 3, {"-sample", "2x1"}, {96, 64}},
                      tTurn{"flipped444", 4, {"-sample", "1x1"}, {96, 64}},
                      tTurn{"transposed422", 5, {"-sample", "2x1"}, {96, 64}},
                      tTurn{"quarter420", 6, {"-sample", "2x2"}, {96, 64}},
                      tTurn{"quarter422Progressive", 6, {"-sample", "2x1", "-progressive"}, {96, 64}},
                      tTurn{"quarterGrey", 6, {"-grayscale"}, {96, 64}},
                      tTurn{"transverse420", 7, {"-sample", "2x2"}, {96, 64}},
                      tTurn{"threeQuarters440", 8, {"-sample", "1x2"}, {96, 64}},
                      // Partial MCUs the turn leaves at the right or the bottom.
                      tTurn{"transposedPartial420", 5, {"-sample", "2x2"}, {100, 60}},
                      tTurn{"quarterPartialRight420", 6, {"-sample", "2x2"}, {100, 64}},
                      tTurn{"threeQuartersPartialBottom422", 8, {"-sample", "2x1"}, {96, 61}},
                      tTurn{"mirroredPartialBottom420", 2, {"-sample", "2x2"}, {96, 60}},
                      tTurn{"flippedPartialRight444", 4, {"-sample", "1x1"}, {99, 64}},
                      // Partial MCUs it brings to the left or the top: with the title above (its
                      // strip grows to put them on the grid down), or below where one border can
                      // put them on both grids (as many pixels across as down).
                      tTurn{"quarterPartialBottomAbove420", 6, {"-sample", "2x2"}, {96, 60}, 0},
                      tTurn{"halfRoundPartialAbove444", 3, {"-sample", "1x1"}, {99, 61}, 0},
                      tTurn{"transversePartialAbove422", 7, {"-sample", "2x1", "-progressive"}, {90, 50}, 0},
                      tTurn{"halfRoundPartialBelow420", 3, {"-sample", "2x2"}, {99, 67}},
                      tTurn{"threeQuartersPartialRightAbove420", 8, {"-sample", "2x2"}, {100, 64}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The border, alike on all four sides, and a strip above grown until the picture's whole MCUs
// (after the lead a turn puts before them) start on both grids; none where no border can.
TEST(LosslessLayoutGrid, TheWholeMcusStartOnTheGridOrThereIsNoLayout) {
    struct tCase {
        tMcu mcu;
        QPoint lead;
        bool above;
        int border;   // asked
        int expected; // the border given; -1: none can be
    };
    const tCase cases[] = {
        {{16, 16}, {0, 0}, false, 5, 16}, {{16, 16}, {0, 0}, true, 16, 16},  {{16, 8}, {0, 0}, false, 9, 16},
        {{24, 16}, {0, 0}, false, 1, 48}, {{16, 16}, {8, 0}, true, 5, 8},    {{16, 16}, {8, 0}, false, 5, -1},
        {{16, 16}, {3, 3}, false, 5, 13}, {{16, 16}, {0, 11}, true, 10, 16}, {{16, 8}, {0, 5}, false, 0, -1},
        {{16, 8}, {0, 5}, true, 0, 0},    {{8, 16}, {5, 13}, false, 20, 35}, {{8, 8}, {3, 0}, true, 6, 13}};
    for (const tCase& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.mcu.width << "x" << c.mcu.height << " lead " << c.lead.x() << "," << c.lead.y()
                     << (c.above ? " above" : " below") << " border " << c.border);
        tTitleLayout plain;
        plain.border = c.border;
        plain.lineHeight = 13;
        plain.textTop = 1;
        const QSize picture(100, 60);
        plain.strip = QRect(c.border, c.above ? c.border : c.border + 60, 100, 13);
        plain.picture = QRect(QPoint(c.border, c.above ? c.border + 13 : c.border), picture);
        const std::optional<tTitleLayout> layout = LosslessLayout(plain, c.mcu, c.lead);
        if (c.expected < 0) {
            EXPECT_FALSE(layout);
            continue;
        }
        ASSERT_TRUE(layout);
        EXPECT_EQ(layout->border, c.expected);
        EXPECT_EQ((layout->picture.x() + c.lead.x()) % c.mcu.width, 0);
        EXPECT_EQ((layout->picture.y() + c.lead.y()) % c.mcu.height, 0);
        EXPECT_EQ(layout->picture.x(), layout->border);
        EXPECT_EQ(layout->canvas,
                  QSize(100 + 2 * layout->border, 60 + 2 * layout->border + layout->lineHeight));
        EXPECT_GE(layout->lineHeight, 13);
        EXPECT_LT(layout->lineHeight, 13 + c.mcu.height);
        EXPECT_EQ(layout->strip.top() < layout->picture.top(), c.above);
    }
}

TEST(LosslessJpegRefusals, WhatCannotBeCopiedIsRefusedWithItsReason) {
    TempFolder folder;
    // CMYK; not a JPEG at all.
    const QString cmyk = folder.path(QStringLiteral("cmyk.jpg"));
    TestPictures::SaveAs(TestPictures::Photo(96, 64), stPng, tImageParams{},
                         folder.path(QStringLiteral("p.png")));
    QProcess::execute(
        QStringLiteral("convert"),
        {folder.path(QStringLiteral("p.png")), QStringLiteral("-colorspace"), QStringLiteral("CMYK"), cmyk});
    EXPECT_THROW(tJpegBlocks{readFile(cmyk)}, LosslessRefusal);
    EXPECT_THROW(tJpegBlocks(QByteArray("\xFF\xD8 no more")), NotAPicture);
    // A quantization table with a 0 in it decodes, but no encoder can divide by it.
    QByteArray zero = cjpeg(QSize(96, 64), {QStringLiteral("-sample"), QStringLiteral("2x2")});
    const qsizetype table = zero.indexOf("\xFF\xDB");
    ASSERT_GT(table, 0);
    zero[table + 5 + 10] = '\0';
    EXPECT_THROW(tJpegBlocks{zero}, LosslessRefusal);
}

// A partial column of MCUs is encoded again from its blocks: a coefficient there that a baseline
// file cannot hold is the input's fault and refused as the copied blocks' are, before anything
// is written (encoded, it came out as another block, or as data the decoder calls corrupt).
TEST(LosslessJpegRefusals, ACoefficientNoBaselineFileHoldsInAPartialMcuIsRefusedAsTheInputs) {
    TempFolder folder;
    folder.write(QStringLiteral("ornalis.ini"), "[Text]\nName=Liberation Sans\nSize=12\n");
    // 100 x 60 sampled 2 x 2: the last column of MCUs holds 4 pixels, the last row 12; luma
    // block column 12 is in the partial column, row 0 above the partial row.
    const QByteArray plain = cjpeg(QSize(100, 60), {QStringLiteral("-sample"), QStringLiteral("2x2")});
    const tCoefficients original = coefficientsOf(plain);
    const auto& luma = original.components[0];
    ASSERT_EQ(luma[0].size(), 13u);
    const struct {
        const char* what;
        int k;
        JCOEF value;
        bool refused;
    } cases[] = {
        {"as cjpeg wrote it", 1, luma[0][12][1], false}, {"an AC coefficient of 1023", 1, 1023, false},
        {"an AC coefficient of 2048", 1, 2048, true},    {"an AC coefficient of -1024", 8, -1024, true},
        {"an AC coefficient of 1024", 63, 1024, true},   {"a DC coefficient of 3000", 0, 3000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray file = withCoefficient(plain, 0, 0, 12, c.k, c.value);
        ASSERT_EQ(coefficientsOf(file).components[0][0][12][std::size_t(c.k)], c.value);
        const tJpegBlocks jpeg(file);
        const tTitleSettings settings = look(1);
        const QFont font = TitleFont(settings);
        const tTitleLayout layout =
            *LosslessLayout(LayoutTitle(jpeg.size(), settings, font, QStringLiteral("Sea")), jpeg.mcu());
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        const tTitleComposition composition = ComposeTitle(layout, settings, font, QStringLiteral("Sea"));
        if (!c.refused) {
            WriteCopyingBlocks(jpeg, composition, out, {});
            EXPECT_GE(psnr(blockwiseDecoded(out.data()).copy(layout.picture), blockwiseDecoded(file)), 40.0);
            continue;
        }
        try {
            WriteCopyingBlocks(jpeg, composition, out, {});
            ADD_FAILURE() << "written";
        } catch (const LosslessRefusal& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(
                QStringLiteral("a coefficient of the picture is out of the range a baseline file holds")))
                << e.what();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "not refused as the input's: " << e.what();
        }
        EXPECT_TRUE(out.data().isEmpty()) << out.data().size() << " bytes written";
    }

    // The command line says it of the input and leaves no file.
    folder.write(QStringLiteral("edge.jpg"), withCoefficient(plain, 0, 0, 12, 1, 2048));
    QProcess tool;
    tool.setWorkingDirectory(folder.path());
    tool.start(QStringLiteral(ORNALIS_TITLE_EXECUTABLE),
               {QStringLiteral("--settings"), QStringLiteral("ornalis.ini"), QStringLiteral("--lossless"),
                QStringLiteral("-t"), QStringLiteral("Sea"), QStringLiteral("-o"), QStringLiteral("out.jpg"),
                QStringLiteral("edge.jpg")});
    ASSERT_TRUE(tool.waitForFinished(60000));
    const QString err = QString::fromLocal8Bit(tool.readAllStandardError());
    EXPECT_EQ(tool.exitCode(), 1) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("ornalis-title: edge.jpg: Cannot title without decoding: a "
                                            "coefficient of the picture is out of the range a baseline file "
                                            "holds")))
        << err.toStdString();
    EXPECT_FALSE(QFile::exists(folder.path(QStringLiteral("out.jpg"))));
}

// Every input that ever crashed the way without decoding (its fuzzer's findings): titled or
// refused with a reason, nothing else (the sanitizer run makes "nothing else" strict).
TEST(LosslessJpegCrashers, EachFileIsTitledOrRefusedNeverACrash) {
    const QDir folder(QStringLiteral(ORNALIS_TESTDATA "/crashers/lossless"));
    int replayed = 0;
    for (const QString& name : folder.entryList(QDir::Files)) {
        SCOPED_TRACE(name.toStdString());
        try {
            TestLossless::TitleWithoutDecoding(readFile(folder.filePath(name)));
        } catch (const std::runtime_error&) {
        }
        ++replayed;
    }
    EXPECT_GT(replayed, 0) << "the crashers folder went missing";
}

// A JPEG keeping an Adobe RGB profile: the profile stays, the picture's blocks are untouched, and
// the border's chosen sRGB colour is converted into the profile's space, so it looks as chosen.
TEST(LosslessJpegProfiles, TheProfileStaysAndTheBorderIsConvertedIntoIt) {
    cmsCIExyY d65;
    cmsWhitePointFromTemp(&d65, 6504);
    const cmsCIExyYTRIPLE primaries{{0.64, 0.33, 1}, {0.21, 0.71, 1}, {0.15, 0.06, 1}};
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 563.0 / 256);
    cmsToneCurve* curves[3] = {gamma, gamma, gamma};
    cmsHPROFILE adobe = cmsCreateRGBProfile(&d65, &primaries, curves);
    cmsFreeToneCurve(gamma);
    cmsUInt32Number size = 0;
    ASSERT_TRUE(cmsSaveProfileToMem(adobe, nullptr, &size));
    QByteArray icc(qsizetype(size), '\0');
    ASSERT_TRUE(cmsSaveProfileToMem(adobe, icc.data(), &size));

    // The profile spliced in after the start of image, as one APP2 marker.
    const QByteArray plain = cjpeg(QSize(96, 64), {QStringLiteral("-sample"), QStringLiteral("2x2")});
    QByteArray marker = QByteArray("ICC_PROFILE\0\x01\x01", 14) + icc;
    const int length = int(marker.size()) + 2;
    const QByteArray file = plain.left(2) + QByteArray("\xFF\xE2", 2) + char(length >> 8) +
                            char(length & 0xFF) + marker + plain.mid(2);

    const tJpegBlocks jpeg(file);
    EXPECT_EQ(jpeg.metadata().icc, icc);
    tTitleSettings settings = look(1);
    settings.BorderColor = 0x0000FF; // red, as the settings write colours (BGR)
    settings.Background = 0x00FF00;  // and a green strip
    const tTitleLayout layout = *LosslessLayout(
        LayoutTitle(jpeg.size(), settings, TitleFont(settings), QStringLiteral("Sea")), jpeg.mcu());
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    WriteCopyingBlocks(jpeg, ComposeTitle(layout, settings, TitleFont(settings), QStringLiteral("Sea")), out,
                       {});

    jpeg_decompress_struct info;
    jpeg_error_mgr err;
    startReading(info, err, out.data());
    jpeg_save_markers(&info, JPEG_APP0 + 2, 0xFFFF);
    jpeg_read_header(&info, TRUE);
    JOCTET* kept = nullptr;
    unsigned int keptSize = 0;
    ASSERT_TRUE(jpeg_read_icc_profile(&info, &kept, &keptSize));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(kept), qsizetype(keptSize)), icc);
    std::free(kept);
    jpeg_destroy_decompress(&info);

    // A pixel in the middle of the top border and one at the strip's left end (away from the
    // text), back through the profile to sRGB.
    const QImage result = blockwiseDecoded(out.data());
    const auto pixel = [&result](int x, int y) {
        const uchar* at = result.constScanLine(y) + std::size_t(x) * 3;
        return std::array<uchar, 3>{at[0], at[1], at[2]};
    };
    const std::array<uchar, 3> border = pixel(result.width() / 2, layout.border / 2);
    const std::array<uchar, 3> strip = pixel(layout.strip.left() + 3, layout.strip.center().y());
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHTRANSFORM back = cmsCreateTransform(adobe, TYPE_RGB_8, srgb, TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
    std::array<uchar, 3> borderShown{}, stripShown{};
    cmsDoTransform(back, border.data(), borderShown.data(), 1);
    cmsDoTransform(back, strip.data(), stripShown.data(), 1);
    cmsDeleteTransform(back);
    cmsCloseProfile(srgb);
    cmsCloseProfile(adobe);
    // Adobe RGB's values for sRGB's red are about (219, 0, 0), for its green about (144, 255, 60).
    EXPECT_LT(border[0], 235) << "the border stored as sRGB's red, not converted";
    EXPECT_GT(strip[0], 100) << "the strip stored as sRGB's green, not converted";
    for (const auto& [shown, expected] : {std::pair{borderShown, std::array<int, 3>{255, 0, 0}},
                                          std::pair{stripShown, std::array<int, 3>{0, 255, 0}}})
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(shown[i], expected[i], 8) << "channel " << i;
}

} // namespace
