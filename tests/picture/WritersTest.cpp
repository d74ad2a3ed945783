// Every written file read back by a reader that is not ours: pngcheck and Qt for PNG, djpeg for
// JPEG, giflib for GIF, Qt for BMP; and the byte-level promises of each format.
#include "common/NativeName.h"
#include "common/WorkerThread.h"
#include "picture/PictureErrors.h"
#include "picture/PictureSource.h"
#include "picture/codecs/CodecTable.h"
#include "picture/codecs/bmp/BmpCodec.h"
#include "picture/codecs/gif/GifCodec.h"
#include "picture/codecs/jpeg/JpegCodec.h"
#include "picture/codecs/png/PngCodec.h"
#include "picture/road/SavePicture.h"

#include "support/PictureFiles.h"
#include "support/Pictures.h"
#include "support/TempFolder.h"

#include <QBuffer>
#include <QDir>
#include <QtEndian>

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace TavoUnitGraphics;
using TestPictures::Psnr;

QByteArray encode(const QImage& image, std::uint8_t type, const tImageParams& params = {}) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TestPictures::WriteAs(image, type, params, buffer);
    return buffer.data();
}

QImage decodeWithQt(const QByteArray& bytes, const char* format) {
    QImage image;
    image.loadFromData(bytes, format);
    return image.convertToFormat(QImage::Format_RGB888);
}

TEST(BmpWriter, Uncompressed24BitThatQtReadsBackExactly) {
    for (const QImage& picture : {TestPictures::Photo(101, 33), TestPictures::Flat(64, 64)}) {
        const QByteArray bmp = encode(picture, stBmp);
        ASSERT_GE(bmp.size(), 54);
        const auto* d = reinterpret_cast<const uchar*>(bmp.constData());
        EXPECT_EQ(bmp.left(2), "BM");
        EXPECT_EQ(qFromLittleEndian<quint32>(d + 2), quint32(bmp.size()));
        EXPECT_EQ(qFromLittleEndian<quint16>(d + 28), 24);
        EXPECT_EQ(qFromLittleEndian<quint32>(d + 30), 0u); // BI_RGB
        EXPECT_EQ(bmp.size(), 54 + ((picture.width() * 3 + 3) & ~3) * picture.height());
        EXPECT_EQ(decodeWithQt(bmp, "BMP"), picture);
    }
}

TEST(PngWriter, EightBitRgbThatPngcheckAcceptsAndQtReadsBackExactly) {
    TempFolder folder;
    const QImage picture = TestPictures::Photo(150, 90);
    for (int level : {0, 6, 9}) {
        tImageParams params;
        params.PNG_Level = std::uint8_t(level);
        const QString path =
            folder.write(QStringLiteral("l%1.png").arg(level), encode(picture, stPng, params));
        QByteArray out;
        EXPECT_EQ(TestPictures::Run(QStringLiteral("pngcheck"), {QStringLiteral("-v"), path}, &out), 0)
            << out.toStdString();
        EXPECT_TRUE(out.contains("24-bit RGB, non-interlaced")) << out.toStdString();
        EXPECT_FALSE(out.contains("tRNS"));
        EXPECT_EQ(decodeWithQt(folder.read(QStringLiteral("l%1.png").arg(level)), "PNG"), picture);
    }
}

TEST(PngWriter, APictureOfManySlicesReadsBackExactlyAtEveryLevelAndHigherLevelsAreNoLarger) {
    // About seven slices of half a megabyte, each compressed on its own and joined.
    TempFolder folder;
    const QImage picture = TestPictures::Photo(700, 1500);
    qsizetype previous = 0;
    for (int level = 0; level <= 9; ++level) {
        tImageParams params;
        params.PNG_Level = std::uint8_t(level);
        const QByteArray png = encode(picture, stPng, params);
        const QString path = folder.write(QStringLiteral("l%1.png").arg(level), png);
        QByteArray out;
        EXPECT_EQ(TestPictures::Run(QStringLiteral("pngcheck"), {path}, &out), 0) << out.toStdString();
        EXPECT_EQ(decodeWithQt(png, "PNG"), picture) << "level " << level;
        if (level > 1) {
            EXPECT_LE(png.size(), previous) << "level " << level;
        }
        previous = png.size();
    }
}

TEST(PngWriter, LevelZeroStoresTheDataUncompressed) {
    const QImage picture = TestPictures::Photo(64, 64);
    tImageParams params;
    params.PNG_Level = 0;
    const QByteArray png = encode(picture, stPng, params);
    const qsizetype idat = png.indexOf("IDAT");
    ASSERT_GT(idat, 0);
    const auto* d = reinterpret_cast<const uchar*>(png.constData()) + idat + 4;
    EXPECT_EQ(d[0] & 0x0F, 8);        // zlib, deflate
    EXPECT_EQ((d[2] >> 1) & 0x03, 0); // the first block is stored
    // Stored data holds every filtered row as it is: at least one byte a channel.
    EXPECT_GT(png.size(), 64 * 64 * 3);
    params.PNG_Level = 9;
    EXPECT_LT(encode(picture, stPng, params).size(), png.size() / 2);
}

TEST(JpegWriter, BaselineJfifThatDjpegReadsBack) {
    TempFolder folder;
    const QImage picture = TestPictures::Photo(160, 120);
    tImageParams params;
    params.JPG_Quality = 90;
    const QByteArray jpeg = encode(picture, stJpeg, params);
    EXPECT_TRUE(jpeg.startsWith("\xFF\xD8\xFF\xE0"));
    EXPECT_EQ(jpeg.mid(6, 5), QByteArray("JFIF\0", 5));
    EXPECT_TRUE(jpeg.contains("\xFF\xC0"));  // baseline frame
    EXPECT_FALSE(jpeg.contains("\xFF\xC2")); // never progressive
    const QString path = folder.write(QStringLiteral("q90.jpg"), jpeg);
    QByteArray ppm;
    ASSERT_EQ(TestPictures::Run(QStringLiteral("djpeg"), {QStringLiteral("-pnm"), path}, &ppm), 0);
    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(ppm, "PPM"));
    EXPECT_EQ(decoded.size(), picture.size());
    EXPECT_GT(Psnr(decoded, picture), 33.0);
}

TEST(JpegWriter, QualityZeroAndHundredDifferGreatly) {
    const QImage picture = TestPictures::Photo(160, 120);
    tImageParams low, high;
    low.JPG_Quality = 0;
    high.JPG_Quality = 100;
    const QByteArray small = encode(picture, stJpeg, low), large = encode(picture, stJpeg, high);
    EXPECT_LT(small.size() * 4, large.size());
    EXPECT_GT(Psnr(decodeWithQt(large, "JPEG"), picture), 35.0); // chroma is still halved by default
}

// Reads a GIF with giflib, the way any other program would.
struct GifRead {
    int width = 0, height = 0, images = 0, extensions = 0;
    QImage image;
};

int readMemory(GifFileType* gif, GifByteType* out, int length) {
    auto* buffer = static_cast<QBuffer*>(gif->UserData);
    return int(buffer->read(reinterpret_cast<char*>(out), length));
}

GifRead readGif(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    int error = 0;
    GifFileType* gif = DGifOpen(&buffer, readMemory, &error);
    GifRead result;
    if (!gif || DGifSlurp(gif) != GIF_OK) {
        ADD_FAILURE() << "giflib refused the file";
        if (gif)
            DGifCloseFile(gif, &error);
        return result;
    }
    result.width = gif->SWidth;
    result.height = gif->SHeight;
    result.images = gif->ImageCount;
    result.extensions = gif->ExtensionBlockCount;
    for (int i = 0; i < gif->ImageCount; ++i)
        result.extensions += gif->SavedImages[i].ExtensionBlockCount;
    const SavedImage& first = gif->SavedImages[0];
    const ColorMapObject* map = first.ImageDesc.ColorMap ? first.ImageDesc.ColorMap : gif->SColorMap;
    result.image = QImage(first.ImageDesc.Width, first.ImageDesc.Height, QImage::Format_RGB888);
    for (int y = 0; y < first.ImageDesc.Height; ++y)
        for (int x = 0; x < first.ImageDesc.Width; ++x) {
            const GifColorType c = map->Colors[first.RasterBits[y * first.ImageDesc.Width + x]];
            result.image.setPixel(x, y, qRgb(c.Red, c.Green, c.Blue));
        }
    DGifCloseFile(gif, &error);
    return result;
}

// The block structure: header, screen, colour table, then at once the image and the trailer.
void expectNoExtensionBlocks(const QByteArray& gif) {
    const auto* d = reinterpret_cast<const uchar*>(gif.constData());
    qsizetype pos = 13;
    if (d[10] & 0x80)
        pos += 3 * (qsizetype(1) << ((d[10] & 0x07) + 1));
    ASSERT_LT(pos, gif.size());
    ASSERT_EQ(d[pos], 0x2C) << "something other than the image follows the colour table";
    pos += 10;
    ASSERT_EQ(d[pos - 1] & 0x80, 0); // no local colour table
    ++pos;                           // LZW code size
    while (pos < gif.size() && d[pos] != 0)
        pos += d[pos] + 1;
    ++pos;
    ASSERT_EQ(pos, gif.size() - 1);
    EXPECT_EQ(d[pos], 0x3B);
}

TEST(GifWriter, Gif87aWithoutExtensionsAndExactForFewColours) {
    const QImage picture = TestPictures::Flat(90, 70);
    const QByteArray gif = encode(picture, stGif);
    EXPECT_TRUE(gif.startsWith("GIF87a"));
    expectNoExtensionBlocks(gif);
    const GifRead read = readGif(gif);
    EXPECT_EQ(read.images, 1);
    EXPECT_EQ(read.extensions, 0);
    EXPECT_EQ(read.image, picture); // four colours stay exactly these four
}

// At least as close to the picture as ImageMagick's GIF of the same picture.
TEST(GifWriter, PhotoIsReducedTo256ColoursAsWellAsImageMagickDoes) {
    TempFolder folder;
    const QImage picture = TestPictures::Photo(300, 200);
    const QByteArray gif = encode(picture, stGif);
    EXPECT_TRUE(gif.startsWith("GIF87a"));
    expectNoExtensionBlocks(gif);
    const GifRead read = readGif(gif);
    ASSERT_EQ(read.image.size(), picture.size());
    QSet<QRgb> colours;
    for (int y = 0; y < read.image.height(); ++y)
        for (int x = 0; x < read.image.width(); ++x)
            colours.insert(read.image.pixel(x, y));
    EXPECT_LE(colours.size(), 256);
    EXPECT_GT(colours.size(), 64); // the palette is used, not a handful of colours

    const QString png = folder.write(QStringLiteral("photo.png"), encode(picture, stPng));
    const QString theirs = folder.path(QStringLiteral("im.gif"));
    ASSERT_EQ(TestPictures::Run(QStringLiteral("convert"), {png, theirs}), 0);
    const QImage imageMagick = readGif(folder.read(QStringLiteral("im.gif"))).image;
    const double ours = Psnr(read.image, picture), reference = Psnr(imageMagick, picture);
    EXPECT_GE(ours, reference) << "ours " << ours << " dB, ImageMagick " << reference << " dB";
    EXPECT_GT(ours, 28.0);
    RecordProperty("psnr_ours", QString::number(ours).toStdString());
    RecordProperty("psnr_imagemagick", QString::number(reference).toStdString());
}

TEST(Writers, OurReaderReadsBackWhatOurWritersWrote) {
    const QImage picture = TestPictures::Photo(77, 41);
    tImageParams params;
    params.JPG_Quality = 95;
    for (std::uint8_t type : {stGif, stJpeg, stBmp, stPng}) {
        const QByteArray bytes = encode(picture, type, params);
        const auto source = PictureSource::fromData(bytes, FormatOfSignature(bytes));
        ASSERT_EQ(source->size(), picture.size()) << int(type);
        const QImage back = DecodeWhole(*source);
        if (type == stBmp || type == stPng)
            EXPECT_EQ(back, picture) << int(type);
        else
            EXPECT_GT(Psnr(back, picture), 30.0) << int(type);
    }
}

struct TargetCase {
    const char* chosen;
    std::uint8_t type;
    const char* target;
};

class TargetPaths : public ::testing::TestWithParam<TargetCase> {};

TEST_P(TargetPaths, TypeExtensionReplacesTheLastOne) {
    EXPECT_EQ(TargetPathFor(QString::fromUtf8(GetParam().chosen), GetParam().type),
              QString::fromUtf8(GetParam().target));
}

INSTANTIATE_TEST_SUITE_P(Cases, TargetPaths,
                         ::testing::Values(TargetCase{"/p/holiday.png", stJpeg, "/p/holiday.jpg"},
                                           TargetCase{"/p/holiday", stPng, "/p/holiday.png"},
                                           TargetCase{"/p/holiday.tar.gz", stGif, "/p/holiday.tar.gif"},
                                           TargetCase{"/p.d/holiday", stBmp, "/p.d/holiday.bmp"},
                                           TargetCase{"/p/.hidden", stJpeg, "/p/.hidden.jpg"},
                                           TargetCase{"/p/x.JPG", stJpeg, "/p/x.jpg"},
                                           TargetCase{"relative.gif", stBmp, "relative.bmp"}));

TEST(SaveFile, AFailedWriteLeavesTheOldFileAndNoTemporaries) {
    TempFolder folder;
    const QString target = folder.write(QStringLiteral("keep.gif"), "old contents");
    // A GIF cannot be wider than 65535 pixels: the writer fails after the file was opened.
    const QImage tooWide(70000, 1, QImage::Format_RGB888);
    EXPECT_THROW(TestPictures::SaveAs(tooWide, stGif, tImageParams{}, target), PictureWriteError);
    EXPECT_EQ(folder.read(QStringLiteral("keep.gif")), QByteArray("old contents"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("keep.gif")});

    EXPECT_THROW(TestPictures::SaveAs(TestPictures::Flat(8, 8), stPng, tImageParams{},
                                      folder.path(QStringLiteral("no/such/folder/x.png"))),
                 PictureWriteError);
}

TEST(SaveFile, ReplacesAnExistingFileWhole) {
    TempFolder folder;
    const QString target = folder.write(QStringLiteral("out.bmp"), QByteArray(100000, 'x'));
    TestPictures::SaveAs(TestPictures::Flat(8, 8), stBmp, tImageParams{}, target);
    EXPECT_EQ(folder.read(QStringLiteral("out.bmp")), encode(TestPictures::Flat(8, 8), stBmp));
}

TEST(SaveFile, ASaveThatMayNotReplaceLeavesANameTakenMeanwhileToItsOwner) {
    // Another program writes the target while ours is being written: a save that may replace
    // replaces it, one that may not leaves it and says so, without a temporary left behind. The
    // same through the folder's descriptor, for a name that is no UTF-8.
    for (const char* name : {"late.png", "l\xe4te.png"}) {
        for (const tReplace replace : {tReplace::Never, tReplace::Allowed}) {
            TempFolder folder;
            const QByteArray native = QFile::encodeName(folder.path()) + '/' + name;
            const QString target = TavoUnit::DecodeNativeName(native);
            const auto write = [&](QIODevice& out) {
                const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
                ASSERT_GE(fd, 0);
                ASSERT_EQ(::write(fd, "theirs", 6), 6);
                ::close(fd);
                out.write("ours");
            };
            const auto contents = [&] {
                const int fd = ::open(native.constData(), O_RDONLY);
                QByteArray bytes(16, '\0');
                bytes.resize(fd >= 0 ? qsizetype(std::max<ssize_t>(0, ::read(fd, bytes.data(), 16))) : 0);
                if (fd >= 0)
                    ::close(fd);
                return bytes;
            };
            const std::string what =
                std::string(name) + (replace == tReplace::Never ? ", never" : ", allowed");
            if (replace == tReplace::Never) {
                EXPECT_THROW(SaveThroughTemporaryFile(target, write, replace), TargetTaken) << what;
                EXPECT_EQ(contents(), QByteArray("theirs")) << what;
            } else {
                SaveThroughTemporaryFile(target, write, replace);
                EXPECT_EQ(contents(), QByteArray("ours")) << what;
            }
            int files = 0; // counted by the system: Qt leaves out names that are no UTF-8
            if (DIR* listing = ::opendir(QFile::encodeName(folder.path()).constData())) {
                while (const dirent* entry = ::readdir(listing))
                    files += entry->d_name[0] != '.' || std::strncmp(entry->d_name, ".ornalis-", 9) == 0;
                ::closedir(listing);
            }
            EXPECT_EQ(files, 1) << what;
            ::unlink(native.constData()); // the folder's clean-up cannot name it
        }
    }
    // A free name is simply taken.
    TempFolder folder;
    SaveThroughTemporaryFile(
        folder.path(QStringLiteral("free.png")), [](QIODevice& out) { out.write("ours"); }, tReplace::Never);
    EXPECT_EQ(folder.read(QStringLiteral("free.png")), QByteArray("ours"));
}

// A name as long as the file system takes (255 bytes) is written and replaced like any other:
// the temporary file's name is short, not the target's with more after it. A file replaced keeps
// its permissions, one replaced through a link is the file the link names, and nothing else is
// left in the folder.
TEST(SaveFile, LongestNamesLinksAndPermissionsSurviveAReplace) {
    TempFolder folder;
    const QString longest = QString(251, QLatin1Char('n')) + QStringLiteral(".png");
    ASSERT_EQ(QFile::encodeName(longest).size(), 255);
    for (const tReplace replace : {tReplace::Never, tReplace::Allowed}) {
        EXPECT_NO_THROW(SaveThroughTemporaryFile(
            folder.path(longest), [](QIODevice& out) { out.write("first"); }, replace));
    }
    EXPECT_EQ(folder.read(longest), QByteArray("first"));
    const QByteArray native = QFile::encodeName(folder.path(longest));
    ASSERT_EQ(::chmod(native.constData(), 0640), 0);
    SaveThroughTemporaryFile(folder.path(longest), [](QIODevice& out) { out.write("second"); });
    EXPECT_EQ(folder.read(longest), QByteArray("second"));
    struct stat st {};
    ASSERT_EQ(::stat(native.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    ASSERT_TRUE(QFile::link(folder.path(longest), folder.path(QStringLiteral("link.png"))));
    SaveThroughTemporaryFile(folder.path(QStringLiteral("link.png")),
                             [](QIODevice& out) { out.write("third"); });
    EXPECT_TRUE(QFileInfo(folder.path(QStringLiteral("link.png"))).isSymLink());
    EXPECT_EQ(folder.read(longest), QByteArray("third"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(),
              2);

    // A link to a file whose name is no UTF-8 reaches that very file, by its bytes.
    const QByteArray raw = QFile::encodeName(folder.path()) + "/\xe4pfel.png";
    const int fd = ::open(raw.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    const QByteArray rawLink = QFile::encodeName(folder.path(QStringLiteral("apple.png")));
    ASSERT_EQ(::symlink(raw.constData(), rawLink.constData()), 0);
    SaveThroughTemporaryFile(folder.path(QStringLiteral("apple.png")),
                             [](QIODevice& out) { out.write("apple"); });
    struct stat written {};
    ASSERT_EQ(::stat(raw.constData(), &written), 0);
    EXPECT_EQ(written.st_size, 5);
    EXPECT_TRUE(QFileInfo(folder.path(QStringLiteral("apple.png"))).isSymLink());
    ::unlink(raw.constData()); // the folder's clean-up cannot name it
}

TEST(SaveFile, AMemoryFailureInAPngWorkerIsAWriteErrorNotTheEndOfTheProgram) {
    TempFolder folder;
    const QString target = folder.write(QStringLiteral("keep.png"), "old contents");
    // The rows are asked for inside the compressing threads: a failure there stands for any
    // allocation that fails while a slice is made.
    struct FailingRows : tRowFeed {
        QImage picture = TestPictures::Photo(600, 2000);
        QSize size() const override { return picture.size(); }
        bool copyRow(int y, uchar* out) override {
            if (y > 300)
                throw std::bad_alloc();
            std::memcpy(out, picture.constScanLine(y), std::size_t(picture.width()) * 3);
            return true;
        }
    } failing;
    EXPECT_THROW(SavePictureRows(failing, stPng, tImageParams{}, target), PictureWriteError);
    EXPECT_EQ(folder.read(QStringLiteral("keep.png")), QByteArray("old contents"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("keep.png")});
}

TEST(SaveFile, WorkerThreadsThatCannotStartLeaveTheWorkToThisThreadAndTheSameFile) {
    // The threads a writer starts fail to start, as when the process is at its limit of threads:
    // the first one, or every one. The work is done on this thread instead, into the same file.
    TempFolder folder;
    const QImage photo = TestPictures::Photo(600, 2000);
    for (std::uint8_t type : {stPng, stGif}) {
        const QString expected = folder.path(QStringLiteral("threads") + SaveExtension(type));
        TestPictures::SaveAs(photo, type, tImageParams{}, expected);
        for (const bool everyStart : {false, true}) {
            SCOPED_TRACE(std::to_string(int(type)) +
                         (everyStart ? ", every start fails" : ", the first fails"));
            const QString target = folder.path(QStringLiteral("alone") + SaveExtension(type));
            int starts = 0;
            tWorkerThread::startHook = [&] {
                if (++starts == 1 || everyStart)
                    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
            };
            EXPECT_NO_THROW(TestPictures::SaveAs(photo, type, tImageParams{}, target));
            tWorkerThread::startHook = nullptr;
            EXPECT_GT(starts, 0); // the writer did ask for threads
            EXPECT_EQ(folder.read(QFileInfo(target).fileName()), folder.read(QFileInfo(expected).fileName()));
        }
    }
}

} // namespace
