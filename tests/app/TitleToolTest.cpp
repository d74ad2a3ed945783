// ornalis-title run as a user would run it, on files made for each test.
#include "app/TitleTool.h"
#include "picture/PictureErrors.h"
#include "picture/PictureSource.h"
#include "picture/codecs/CanvasLimits.h"
#include "picture/codecs/CodecTable.h"
#include "picture/codecs/jpeg/JpegCodec.h"
#include "picture/road/RowFeed.h"
#include "picture/road/SavePicture.h"
#include "settings/uData.h"
#include "title/TitleLayout.h"

#include "support/PictureFiles.h"
#include "support/Pictures.h"
#include "support/SystemText.h"
#include "support/TempFolder.h"
#include "support/WebpFiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>

#include <sys/stat.h>

namespace {

using namespace TavoUnitGraphics;

// What ornalis-title asks of a picture with nothing but a look, a title and a type.
tTitlingRequest Request(std::uint8_t type, const tTitleSettings& look, const QString& title,
                        const tImageParams& params) {
    tTitlingRequest request;
    request.look = look;
    request.title = title;
    request.saveType = type;
    request.params = params;
    return request;
}

struct Result {
    int code = -1;
    QString err;
};

class TitleTool : public ::testing::Test {
protected:
    TitleTool() {
        TestPictures::SaveAs(TestPictures::Photo(120, 80), stPng, tImageParams{},
                             folder.path(QStringLiteral("sea.png")));
        TestPictures::SaveAs(TestPictures::Flat(64, 48), stBmp, tImageParams{},
                             folder.path(QStringLiteral("flat.bmp")));
        folder.write(QStringLiteral("broken.jpg"), "\xFF\xD8\xFF\xE0 not really a JPEG");
        // The program's settings for these runs: the title above, in bold, a red border of 3.
        folder.write(QStringLiteral("ornalis.ini"), "[Text]\nLocation=0\nStyle=1000\nName=Liberation Sans\n"
                                                    "[Border]\nSize=3\nColor=255\n"
                                                    "[Image Params]\nJPG_Quality=80\nPNG_Level=9\n");
    }

    Result run(QStringList args) const {
        args.prepend(folder.path(QStringLiteral("ornalis.ini")));
        args.prepend(QStringLiteral("--settings"));
        QProcess process;
        process.setWorkingDirectory(folder.path());
        // A desktop session's runtime folder, so that Qt has nothing to say on stderr.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.path());
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(ORNALIS_TITLE_EXECUTABLE), args);
        process.waitForFinished(60000);
        return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardError())};
    }

    TempFolder folder;
};

TEST_F(TitleTool, AnAnimatedWebpIsTitledByItsFirstFrameAndTheReportSaysSo) {
    QImage red(40, 30, QImage::Format_RGB888), blue(40, 30, QImage::Format_RGB888);
    red.fill(QColor(255, 0, 0));
    blue.fill(QColor(0, 0, 255));
    folder.write(QStringLiteral("anim.webp"),
                 TestWebp::Made(QStringLiteral("img2webp"), {red, blue, red}, {QStringLiteral("-lossless")}));
    const Result r = run({QStringLiteral("-t"), QStringLiteral("Anim"), QStringLiteral("-o"),
                          QStringLiteral("out.png"), QStringLiteral("anim.webp")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QLatin1String("anim.webp: First frame only: an animation of 3 frames")))
        << r.err.toStdString();
    const QImage out = LoadPicture(folder.path(QStringLiteral("out.png")));
    EXPECT_EQ(out.pixelColor(out.width() / 2, out.height() / 2), QColor(255, 0, 0));
    // --quiet says nothing of it.
    EXPECT_TRUE(run({QStringLiteral("-t"), QStringLiteral("Anim"), QStringLiteral("--quiet"),
                     QStringLiteral("--force"), QStringLiteral("-o"), QStringLiteral("out.png"),
                     QStringLiteral("anim.webp")})
                    .err.isEmpty());
}

TEST_F(TitleTool, WritesWhatTheProgramWouldByteForByte) {
    const Result r = run({QStringLiteral("-t"), QStringLiteral("Sea & sky"), QStringLiteral("-o"),
                          QStringLiteral("out.png"), QStringLiteral("sea.png")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();

    // The program's own path with the same settings, in this process.
    uData::tSettingsFile file(folder.path(QStringLiteral("ornalis.ini")));
    uData::tProgramSettings settings;
    file.LoadSettings(settings, 1);
    file.LoadImageParams(settings);
    EXPECT_EQ(settings.Title.Location, 0);
    ComposeTitledFile(folder.path(QStringLiteral("sea.png")), folder.path(QStringLiteral("mine.png")),
                      Request(stPng, settings.Title, QStringLiteral("Sea & sky"), settings.ImageParams));
    EXPECT_EQ(folder.read(QStringLiteral("out.png")), folder.read(QStringLiteral("mine.png")));

    const QImage out = LoadPicture(folder.path(QStringLiteral("out.png")));
    EXPECT_EQ(out.width(), 120 + 6);
    EXPECT_EQ(out.pixel(0, 0), qRgb(255, 0, 0)); // the settings' red border
}

TEST_F(TitleTool, ManyFilesOneBadOneGood) {
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("out")));
    const Result r = run({QStringLiteral("--type"), QStringLiteral("gif"), QStringLiteral("-d"),
                          QStringLiteral("out"), QStringLiteral("sea.png"), QStringLiteral("broken.jpg"),
                          QStringLiteral("flat.bmp"), QStringLiteral("missing.png")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("ornalis-title: broken.jpg: Load failed: JPEG: ")))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("missing.png"))) << r.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(folder.path(QStringLiteral("out/sea.gif"))));
    EXPECT_TRUE(QFileInfo::exists(folder.path(QStringLiteral("out/flat.gif"))));
    EXPECT_FALSE(QFileInfo::exists(folder.path(QStringLiteral("out/broken.gif"))));
    EXPECT_TRUE(folder.read(QStringLiteral("out/flat.gif")).startsWith("GIF87a"));
}

TEST_F(TitleTool, NeverReplacesAFileUnasked) {
    folder.write(QStringLiteral("taken.jpg"), "keep me");
    Result r = run({QStringLiteral("-o"), QStringLiteral("taken.jpg"), QStringLiteral("sea.png")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Exists"))) << r.err.toStdString();
    EXPECT_EQ(folder.read(QStringLiteral("taken.jpg")), QByteArray("keep me"));

    r = run({QStringLiteral("--force"), QStringLiteral("-o"), QStringLiteral("taken.jpg"),
             QStringLiteral("sea.png")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(folder.read(QStringLiteral("taken.jpg")).startsWith("\xFF\xD8"));

    // An input is never replaced, --force or not.
    const QByteArray input = folder.read(QStringLiteral("sea.png"));
    r = run({QStringLiteral("--force"), QStringLiteral("-o"), QStringLiteral("./sea.png"),
             QStringLiteral("sea.png")});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(folder.read(QStringLiteral("sea.png")), input);
    r = run({QStringLiteral("--force"), QStringLiteral("--type"), QStringLiteral("png"), QStringLiteral("-d"),
             QStringLiteral("."), QStringLiteral("sea.png")});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(folder.read(QStringLiteral("sea.png")), input);
}

TEST_F(TitleTool, TheVersionNamesTheCopyrightAndTheLicence) {
    QProcess process;
    process.start(QStringLiteral(ORNALIS_TITLE_EXECUTABLE), {QStringLiteral("--version")});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()),
              QStringLiteral("ornalis-title " ORNALIS_VERSION "\nCopyright (c) 2026 The Ornalis authors\n"
                             "MIT License: free to use and to pass on, as it is, without any warranty.\n"));
}

TEST_F(TitleTool, UsageErrorsExitWithTwo) {
    EXPECT_EQ(run({}).code, 2);
    EXPECT_EQ(run({QStringLiteral("--border"), QStringLiteral("-1"), QStringLiteral("-o"),
                   QStringLiteral("x.png"), QStringLiteral("sea.png")})
                  .code,
              2);
    EXPECT_EQ(run({QStringLiteral("--help")}).code, 0);
}

TEST_F(TitleTool, KeepsTheSourceDateWhenAsked) {
    const QString input = folder.path(QStringLiteral("sea.png"));
    QFile file(input);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QDateTime then(QDate(2011, 12, 1), QTime(10, 20, 30), Qt::LocalTime);
    ASSERT_TRUE(file.setFileTime(then, QFileDevice::FileModificationTime));
    file.close();
    ASSERT_EQ(run({QStringLiteral("--keep-date"), QStringLiteral("-o"), QStringLiteral("dated.bmp"),
                   QStringLiteral("sea.png")})
                  .code,
              0);
    EXPECT_EQ(QFileInfo(folder.path(QStringLiteral("dated.bmp"))).lastModified(), then);
}

} // namespace

TEST_F(TitleTool, TheTypesExtensionReplacesTheOutputsAsInTheWindow) {
    const struct {
        const char* type;
        const char* output;
        const char* written;
        const char* signature;
    } cases[] = {
        {"jpeg", "holiday.png", "holiday.jpg", "\xFF\xD8"},
        {"png", "beach.jpeg", "beach.png", "\x89PNG"},
        {"gif", "plain", "plain.gif", "GIF87a"},
        {nullptr, "photo.jpeg", "photo.jpg", "\xFF\xD8"}, // the type told by the name
    };
    for (const auto& c : cases) {
        QStringList args{QStringLiteral("-o"), QString::fromLatin1(c.output), QStringLiteral("sea.png")};
        if (c.type)
            args = QStringList{QStringLiteral("--type"), QString::fromLatin1(c.type)} + args;
        const Result r = run(args);
        EXPECT_EQ(r.code, 0) << c.output << ": " << r.err.toStdString();
        EXPECT_TRUE(folder.read(QString::fromLatin1(c.written)).startsWith(c.signature)) << c.written;
        if (QByteArray(c.output) != c.written) {
            EXPECT_FALSE(QFileInfo::exists(folder.path(QString::fromLatin1(c.output)))) << c.output;
        }
    }
}

TEST_F(TitleTool, SpecialFilesFailAtOnce) {
    // A named pipe nobody writes to would block the open for good; /dev/zero never ends.
    const QByteArray pipe = QFile::encodeName(folder.path(QStringLiteral("x.png")));
    ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), folder.path(QStringLiteral("zero"))));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("out")));
    const Result r = run({QStringLiteral("-d"), QStringLiteral("out"), QStringLiteral("x.png"),
                          QStringLiteral("zero"), QStringLiteral("/dev/zero"), QStringLiteral("sea.png")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("ornalis-title: x.png: Load failed: not a regular file\n")))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("ornalis-title: zero: Load failed: not a regular file\n")))
        << r.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(folder.path(QStringLiteral("out/sea.jpg")))); // the batch went on
}

TEST_F(TitleTool, ManyFilesAtOnceReportInTheInputsOrderAndWriteTheSameFiles) {
    // Pictures of very different sizes, so that they finish out of order, with broken ones
    // among them.
    QStringList inputs;
    for (int i = 0; i < 9; ++i) {
        const QString name =
            QStringLiteral("in%1.%2").arg(i).arg(i % 3 == 1 ? QStringLiteral("jpg") : QStringLiteral("png"));
        if (i % 3 == 1)
            folder.write(name, "\xFF\xD8\xFF\xE0 not really a JPEG");
        else
            TestPictures::SaveAs(TestPictures::Photo(i % 2 ? 900 : 40, i % 2 ? 700 : 30), stPng,
                                 tImageParams{}, folder.path(name));
        inputs << name;
    }
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("one")));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("many")));
    const Result serial = run(QStringList{QStringLiteral("-t"), QStringLiteral("Batch"), QStringLiteral("-j"),
                                          QStringLiteral("1"), QStringLiteral("-d"), QStringLiteral("one")} +
                              inputs);
    const Result parallel =
        run(QStringList{QStringLiteral("-t"), QStringLiteral("Batch"), QStringLiteral("--jobs"),
                        QStringLiteral("3"), QStringLiteral("-d"), QStringLiteral("many")} +
            inputs);
    EXPECT_EQ(serial.code, 1);
    EXPECT_EQ(parallel.code, 1);
    // The same lines in the same order: the inputs' order (up to the reasons). "Batch" is wider
    // than the 40-pixel pictures: each written one says so.
    const QStringList expected{QStringLiteral("ornalis-title: in0.png: Title cut"),
                               QStringLiteral("ornalis-title: in1.jpg: Load failed"),
                               QStringLiteral("ornalis-title: in2.png: Title cut"),
                               QStringLiteral("ornalis-title: in4.jpg: Load failed"),
                               QStringLiteral("ornalis-title: in6.png: Title cut"),
                               QStringLiteral("ornalis-title: in7.jpg: Load failed"),
                               QStringLiteral("ornalis-title: in8.png: Title cut"),
                               QStringLiteral("ornalis-title: 3 of 9 files failed")};
    const auto withoutReasons = [](const QString& err) {
        QStringList lines;
        for (const QString& line : err.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            lines << line.section(QStringLiteral(": "), 0, 2);
        return lines;
    };
    EXPECT_EQ(withoutReasons(serial.err), expected) << serial.err.toStdString();
    EXPECT_EQ(withoutReasons(parallel.err), expected) << parallel.err.toStdString();
    for (int i = 0; i < 9; i += 1) {
        if (i % 3 == 1)
            continue;
        const QString name = QStringLiteral("in%1.jpg").arg(i);
        const QByteArray one = folder.read(QStringLiteral("one/") + name);
        EXPECT_FALSE(one.isEmpty()) << name.toStdString();
        EXPECT_EQ(folder.read(QStringLiteral("many/") + name), one) << name.toStdString();
    }
    EXPECT_EQ(run({QStringLiteral("-j"), QStringLiteral("0"), QStringLiteral("-o"), QStringLiteral("x.jpg"),
                   QStringLiteral("sea.png")})
                  .code,
              2);
}

TEST_F(TitleTool, AJpegStreamedRowByRowGivesTheFileOfTheWholeComposition) {
    // An upright JPEG goes from the decoder to the writer a few rows at a time; the files must be
    // what the whole titled bitmap gives, for each writer, also a damaged JPEG's failure.
    TestPictures::SaveAs(TestPictures::Photo(700, 2500), stJpeg, tImageParams{},
                         folder.path(QStringLiteral("tall.jpg")));
    ASSERT_TRUE(PictureSource::open(folder.path(QStringLiteral("tall.jpg")))->decodesInOrder());
    tTitleSettings settings;
    settings.Location = 1;
    settings.BorderSize = 4;
    settings.BorderColor = 0x2040A0;
    const QString title = QStringLiteral("Streamed");
    tImageParams params;
    params.PNG_Level = 6;
    params.JPG_Quality = 85;
    const QFont font = TitleFont(settings);
    const QImage picture = LoadPicture(folder.path(QStringLiteral("tall.jpg")));
    const QImage whole = TestPictures::ReferenceTitled(
        picture, LayoutTitle(picture.size(), settings, font, title), settings, font, title);
    for (std::uint8_t type : {stJpeg, stPng, stBmp, stGif}) {
        const QString out = folder.path(QStringLiteral("out") + SaveExtension(type));
        const QString expected = folder.path(QStringLiteral("whole") + SaveExtension(type));
        ComposeTitledFile(folder.path(QStringLiteral("tall.jpg")), out,
                          Request(type, settings, title, params));
        TestPictures::SaveAs(whole, type, params, expected);
        EXPECT_EQ(folder.read(QFileInfo(out).fileName()), folder.read(QFileInfo(expected).fileName()))
            << "type " << int(type);
    }
    // Cut in the middle of its pixels: a read error, and no file, also where the writer had begun
    // on the rows before the decoder failed (GIF counts colours as they come).
    const QByteArray jpeg = folder.read(QStringLiteral("tall.jpg"));
    folder.write(QStringLiteral("cut.jpg"), jpeg.left(jpeg.size() / 2) + QByteArray(64, '\xFF'));
    for (std::uint8_t type : {stJpeg, stPng, stGif, stBmp}) {
        const QString out = folder.path(QStringLiteral("cut-out") + SaveExtension(type));
        EXPECT_ANY_THROW(ComposeTitledFile(folder.path(QStringLiteral("cut.jpg")), out,
                                           Request(type, settings, title, params)));
        EXPECT_FALSE(QFileInfo::exists(out));
    }
}

// A PNG whose pixels are all sound but whose file goes wrong after them: many text chunks (which
// take the decoder a while to read through), then a header chunk where none may stand.
QByteArray pngBadAfterItsPixels(const QByteArray& png) {
    const auto chunk = [](const QByteArray& type, const QByteArray& data) {
        QByteArray c;
        const quint32 length = quint32(data.size());
        c.append(char(length >> 24))
            .append(char(length >> 16))
            .append(char(length >> 8))
            .append(char(length));
        const QByteArray body = type + data;
        c.append(body);
        const quint32 crc =
            quint32(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size())));
        c.append(char(crc >> 24)).append(char(crc >> 16)).append(char(crc >> 8)).append(char(crc));
        return c;
    };
    const qsizetype iend = png.indexOf("IEND") - 4;
    QByteArray bad = png.left(iend);
    for (int i = 0; i < 200000; ++i)
        bad += chunk("tEXt", QByteArray("Comment\0x", 9));
    bad += chunk("IHDR", png.mid(16, 13)); // out of place after the pixels: a critical fault
    return bad + png.mid(iend);
}

TEST_F(TitleTool, AFaultAfterThePicturesLastRowLeavesNoFileWhateverTheType) {
    // The writers start on the rows as they come; the last row must wait for the decoder to have
    // read the whole file, or a file would be finished from a picture that then fails.
    folder.write(QStringLiteral("late.png"),
                 pngBadAfterItsPixels(TestPictures::BytesAs(TestPictures::Photo(64, 48), stPng)));
    EXPECT_THROW(LoadPicture(folder.path(QStringLiteral("late.png"))), NotAPicture);
    for (std::uint8_t type : {stGif, stBmp, stJpeg, stPng}) {
        const QString out = folder.path(QStringLiteral("late-out") + SaveExtension(type));
        EXPECT_THROW(
            ComposeTitledFile(folder.path(QStringLiteral("late.png")), out,
                              Request(type, tTitleSettings{}, QStringLiteral("Late"), tImageParams{})),
            NotAPicture)
            << "type " << int(type);
        EXPECT_FALSE(QFileInfo::exists(out)) << "type " << int(type);
    }
}

// A picture of any size without its bitmap: each row made when asked for.
class StripedRows final : public tRowFeed {
public:
    explicit StripedRows(QSize size) : size_(size) {}
    QSize size() const override { return size_; }
    bool copyRow(int y, uchar* out) override {
        std::memset(out, (y / 64) % 2 ? 200 : 40, std::size_t(size_.width()) * 3);
        return true;
    }

private:
    QSize size_;
};

TEST_F(TitleTool, AJpegLargerThanTheInMemoryLimitIsTitledWhenItStreams) {
    // 20000 x 18000: 1.08 GB of pixels, over the gigabyte the window and the whole-bitmap paths take.
    const QSize huge(20000, 18000);
    ASSERT_TRUE(PixelBufferTooLarge(huge.width(), huge.height()));
    StripedRows rows(huge);
    SaveThroughTemporaryFile(folder.path(QStringLiteral("huge.jpg")),
                             [&](QIODevice& out) { Codecs::WriteJpeg(rows, 50, out); });
    const QString input = folder.path(QStringLiteral("huge.jpg"));
    EXPECT_THROW(LoadPicture(input), NotAPicture); // the window keeps its limit
    tTitleSettings settings;
    settings.BorderSize = 2;
    ComposeTitledFile(input, folder.path(QStringLiteral("huge-out.jpg")),
                      Request(stJpeg, settings, QStringLiteral("Big"), tImageParams{}));
    const QSize out = PictureSource::open(folder.path(QStringLiteral("huge-out.jpg")))->size();
    EXPECT_EQ(out.width(), huge.width() + 4);
    EXPECT_GT(out.height(), huge.height() + 4); // and the strip
    // GIF, which needs the whole titled bitmap, is refused before any memory is taken, for
    // what it is: the canvas is too large, not the picture unreadable.
    EXPECT_THROW(ComposeTitledFile(input, folder.path(QStringLiteral("huge-out.gif")),
                                   Request(stGif, settings, QStringLiteral("Big"), tImageParams{})),
                 CanvasTooLarge);
    EXPECT_FALSE(QFileInfo::exists(folder.path(QStringLiteral("huge-out.gif"))));
}

TEST(TitleToolProgress, FilesDoneRateAndTimeLeft) {
    EXPECT_EQ(ProgressLine(0, 200, 0), QStringLiteral("[0/200]"));
    EXPECT_EQ(ProgressLine(50, 200, 10), QStringLiteral("[50/200] 5.0 files/s, 0:30 left"));
    EXPECT_EQ(ProgressLine(120, 200, 4), QStringLiteral("[120/200] 30 files/s, 0:03 left"));
    EXPECT_EQ(ProgressLine(1, 200, 90), QStringLiteral("[1/200] 0.0 files/s, 298:30 left"));
    EXPECT_EQ(ProgressLine(200, 200, 20), QStringLiteral("[200/200] 10 files/s, 0:00 left"));
}

namespace {

// Sizes the settings file holds beyond what the program offers: held to them, in every type.
TEST_F(TitleTool, SizesBeyondTheirRangesInTheSettingsFileGiveAValidFileOfEveryType) {
    folder.write(QStringLiteral("ornalis.ini"), "[Text]\nSize=20000\n[Border]\nSize=2147483647\n");
    tTitleSettings held;
    held.Size = kMaxFontPoints;
    held.BorderSize = kMaxBorderSize;
    const tTitleLayout expected = LayoutTitle(QSize(120, 80), held, TitleFont(held), QStringLiteral("Held"));
    const struct {
        const char* type;
        std::uint8_t saveType;
    } types[] = {{"gif", stGif}, {"jpeg", stJpeg}, {"bmp", stBmp}, {"png", stPng}};
    for (const auto& t : types) {
        const QString out = TargetPathFor(QStringLiteral("held"), t.saveType);
        const Result r =
            run({QStringLiteral("-t"), QStringLiteral("Held"), QStringLiteral("--type"),
                 QString::fromLatin1(t.type), QStringLiteral("-o"), out, QStringLiteral("sea.png")});
        ASSERT_EQ(r.code, 0) << t.type << ": " << r.err.toStdString();
        QImage back;
        ASSERT_NO_THROW(back = LoadPicture(folder.path(out))) << t.type;
        EXPECT_EQ(back.size(), expected.canvas) << t.type;
        EXPECT_EQ(back.width(), 120 + 2 * kMaxBorderSize);
    }
}

// A canvas a type cannot hold is refused in one line naming the file, with nothing written.
TEST_F(TitleTool, ACanvasOverTheTypesLimitIsRefusedInOneLine) {
    TestPictures::SaveAs(TestPictures::Flat(65400, 2), stPng, tImageParams{},
                         folder.path(QStringLiteral("wide.png")));
    folder.write(QStringLiteral("ornalis.ini"), "[Border]\nSize=127\n");
    const Result refused = run({QStringLiteral("-t"), QStringLiteral("x"), QStringLiteral("-o"),
                                QStringLiteral("wide.jpg"), QStringLiteral("wide.png")});
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.startsWith(QStringLiteral("ornalis-title: wide.png: Too large: 65654 x ")) &&
                refused.err.trimmed().endsWith(QStringLiteral(" pixels exceeds JPEG's 65500")) &&
                refused.err.count(QLatin1Char('\n')) == 1)
        << refused.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder.path(QStringLiteral("wide.jpg"))));
    // PNG holds it.
    const Result png = run({QStringLiteral("-t"), QStringLiteral("x"), QStringLiteral("-o"),
                            QStringLiteral("wide-out.png"), QStringLiteral("wide.png")});
    ASSERT_EQ(png.code, 0) << png.err.toStdString();
    EXPECT_EQ(PictureSource::open(folder.path(QStringLiteral("wide-out.png")))->size().width(), 65654);
}

} // namespace

namespace {

// A symbolic link at the output's name is a name taken, whether what it names exists or not.
TEST_F(TitleTool, ADanglingLinkAsTheOutputIsAnExistingNameNotAWayElsewhere) {
    const QString elsewhere = folder.path(QStringLiteral("elsewhere.jpg"));
    ASSERT_TRUE(QFile::link(elsewhere, folder.path(QStringLiteral("link.jpg"))));
    const Result r = run({QStringLiteral("-t"), QStringLiteral("x"), QStringLiteral("-o"),
                          QStringLiteral("link.jpg"), QStringLiteral("sea.png")});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, QStringLiteral("ornalis-title: link.jpg: Exists (use --force to replace it)\n"));
    EXPECT_FALSE(QFileInfo::exists(elsewhere)) << "written through the link";
    EXPECT_TRUE(QFileInfo(folder.path(QStringLiteral("link.jpg"))).isSymLink());
}

} // namespace

namespace {

// Without a JPG_Quality or PNG_Level key the command line writes at quality 90 and level 6, not
// at the window's first values; a key in the file wins over that default.
TEST_F(TitleTool, WithoutTheKeysJpegsAreQuality90AndPngsLevel6) {
    folder.write(QStringLiteral("empty.ini"), "");
    folder.write(QStringLiteral("low.ini"), "[Image Params]\nJPG_Quality=10\nPNG_Level=0\n");
    const auto titled = [&](const char* settings, const char* output, QStringList more = {}) {
        more << QStringLiteral("--settings") << folder.path(QString::fromLatin1(settings))
             << QStringLiteral("--force") << QStringLiteral("-t") << QStringLiteral("Sea")
             << QStringLiteral("-o") << QString::fromLatin1(output) << QStringLiteral("sea.png");
        const Result r = run(more);
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        return folder.read(QString::fromLatin1(output));
    };
    const QByteArray jpeg = titled("empty.ini", "plain.jpg");
    const QByteArray png = titled("empty.ini", "plain.png");
    ASSERT_FALSE(jpeg.isEmpty());
    ASSERT_FALSE(png.isEmpty());
    EXPECT_EQ(jpeg, titled("empty.ini", "q90.jpg", {QStringLiteral("--quality"), QStringLiteral("90")}));
    EXPECT_EQ(png, titled("empty.ini", "l6.png", {QStringLiteral("--png-level"), QStringLiteral("6")}));
    EXPECT_NE(jpeg, titled("empty.ini", "q10.jpg", {QStringLiteral("--quality"), QStringLiteral("10")}));
    EXPECT_NE(png, titled("empty.ini", "l0.png", {QStringLiteral("--png-level"), QStringLiteral("0")}));
    // The file's own keys, as low as they are, are what is used.
    EXPECT_EQ(titled("low.ini", "low.jpg"), folder.read(QStringLiteral("q10.jpg")));
    EXPECT_EQ(titled("low.ini", "low.png"), folder.read(QStringLiteral("l0.png")));
}

} // namespace

namespace {

// Each report line starts with the program's name, names its file once and gives the reason
// once; a title wider than its picture is reported too, unless --quiet.
TEST_F(TitleTool, ReportsNameTheProgramTheFileAndTheReasonOnce) {
    folder.write(QStringLiteral("text.jpg"), "hello\n");
    const struct {
        QStringList args;
        int code;
        QString err;
    } cases[] = {
        {{"-t", "x", "-o", "a.jpg", "text.jpg"},
         1,
         "ornalis-title: text.jpg: Load failed: JPEG: Not a JPEG file: starts with 0x68 0x65\n"},
        {{"-t", "x", "-o", "b.jpg", "gone.png"},
         1,
         "ornalis-title: gone.png: Read failed: " + SystemText(ENOENT) + "\n"},
        {{"-t", "x", "-o", "/proc/c.jpg", "sea.png"},
         1,
         "ornalis-title: /proc/c.jpg: Write failed: " + SystemText(ENOENT) + "\n"},
        {{"-t", "x", "-d", "nowhere", "sea.png"}, 1, "ornalis-title: nowhere: No such folder\n"},
        {{"-t", "A title far wider than the picture", "-o", "d.jpg", "sea.png"},
         0,
         "ornalis-title: sea.png: Title cut: %1 pixels wide on a picture 120 wide\n"},
        {{"--quiet", "-t", "A title far wider than the picture", "-o", "e.jpg", "sea.png"}, 0, ""},
        {{"-t", "Sea", "-o", "f.jpg", "sea.png"}, 0, ""},
    };
    for (const auto& c : cases) {
        const Result r = run(c.args);
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(r.code, c.code);
        if (c.err.contains(QStringLiteral("%1"))) {
            // The title's width depends on the font; the line is whole around it.
            const QString width =
                r.err.section(QStringLiteral("Title cut: "), 1).section(QLatin1Char(' '), 0, 0);
            EXPECT_GT(width.toInt(), 120) << r.err.toStdString();
            EXPECT_EQ(r.err, c.err.arg(width));
        } else {
            EXPECT_EQ(r.err, c.err);
        }
    }
}

} // namespace

namespace {

// "-" pipes: the picture comes from standard input, the file goes to standard output, byte for
// byte what a named file gets, and nothing else is on standard output.
TEST_F(TitleTool, ReadsStandardInputAndWritesStandardOutput) {
    const QByteArray photo = folder.read(QStringLiteral("sea.png"));
    const auto piped = [&](const QStringList& args, const QByteArray& in, QByteArray* err = nullptr) {
        QProcess process;
        process.setWorkingDirectory(folder.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.path());
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(ORNALIS_TITLE_EXECUTABLE),
                      QStringList{QStringLiteral("--settings"), folder.path(QStringLiteral("ornalis.ini")),
                                  QStringLiteral("-t"), QStringLiteral("Piped")} +
                          args);
        process.write(in);
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(60000));
        if (err)
            *err = process.readAllStandardError();
        EXPECT_EQ(process.exitCode(), 0);
        return process.readAllStandardOutput();
    };
    for (const char* type : {"gif", "jpeg", "bmp", "png"}) {
        SCOPED_TRACE(type);
        const QString named = QStringLiteral("named.") + QString::fromLatin1(type);
        const Result r = run({QStringLiteral("-t"), QStringLiteral("Piped"), QStringLiteral("--force"),
                              QStringLiteral("--type"), QString::fromLatin1(type), QStringLiteral("-o"),
                              named, QStringLiteral("sea.png")});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        const QByteArray file = folder.read(TargetPathFor(named, *SaveTypeOfName(QString::fromLatin1(type))));
        ASSERT_FALSE(file.isEmpty());
        QByteArray err;
        EXPECT_EQ(piped({QStringLiteral("--type"), QString::fromLatin1(type), QStringLiteral("-o"),
                         QStringLiteral("-"), QStringLiteral("-")},
                        photo, &err),
                  file);
        EXPECT_TRUE(err.isEmpty()) << err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(folder.path(QStringLiteral("-")))); // no file named "-"
    }
    // From standard input into a named file: the same file again, and nothing on standard output.
    EXPECT_TRUE(piped({QStringLiteral("-o"), QStringLiteral("from-stdin.png"), QStringLiteral("-")}, photo)
                    .isEmpty());
    EXPECT_EQ(folder.read(QStringLiteral("from-stdin.png")), folder.read(QStringLiteral("named.png")));
}

} // namespace

namespace {

// Standard streams the program was started without, or fed with what is no picture: each ends at
// once with its own reason, where a closed input once left the program waiting on its own event
// loop's descriptor and an endless one was read to the largest picture's size.
TEST_F(TitleTool, StandardStreamsThatAreClosedEmptyOrNoPicture) {
    struct Case {
        const char* name;
        const char* redirection; // for the shell that starts the program
        const char* output;
        const char* reason;
    };
    const Case cases[] = {
        {"closed input", "<&-", "out.png", "standard input is empty"},
        {"empty input", "</dev/null", "out.png", "standard input is empty"},
        {"endless zeros", "</dev/zero", "out.png", "not a picture kind the program reads"},
        {"a few bytes of text", "<broken.txt", "out.png", "not a picture kind the program reads"},
        {"closed output", "<sea.png >&-", "-", "standard output: Write failed: it is closed"},
    };
    folder.write(QStringLiteral("broken.txt"), "hello");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QProcess shell;
        shell.setWorkingDirectory(folder.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.path());
        shell.setProcessEnvironment(env);
        shell.start(QStringLiteral("/bin/sh"),
                    {QStringLiteral("-c"),
                     QStringLiteral("exec \"$0\" --settings ornalis.ini -t x --type png -o %1 - %2")
                         .arg(QString::fromLatin1(c.output), QString::fromLatin1(c.redirection)),
                     QStringLiteral(ORNALIS_TITLE_EXECUTABLE)});
        ASSERT_TRUE(shell.waitForFinished(60000)) << "still running";
        const QString err = QString::fromLocal8Bit(shell.readAllStandardError());
        EXPECT_EQ(shell.exitCode(), 1) << err.toStdString();
        EXPECT_TRUE(err.contains(QString::fromLatin1(c.reason))) << err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(folder.path(QStringLiteral("out.png"))));
        if (shell.state() != QProcess::NotRunning) {
            shell.kill();
            shell.waitForFinished();
        }
    }
}

} // namespace
