// ornalis-title on photos as cameras write them: the EXIF, XMP and IPTC carried over when asked,
// titles filled in from each picture, sizes that follow the picture.
#include "picture/PictureSource.h"
#include "picture/road/SavePicture.h"

#include "support/ExifBuilder.h"
#include "support/PictureFiles.h"
#include "support/Pictures.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

using namespace TavoUnitGraphics;

// The packet holds three things the tests follow separately: an orientation of 6 that must become
// 1 once the pixels are turned, a GPS latitude that must go with --strip-gps, and a creator that
// must survive both.
const QByteArray kXmp =
    "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
    "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description "
    "xmlns:tiff=\"http://ns.adobe.com/tiff/1.0/\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
    "xmlns:exif=\"http://ns.adobe.com/exif/1.0/\" tiff:Orientation=\"6\" exif:GPSLatitude=\"55,45.0N\">"
    "<dc:creator><rdf:Seq><rdf:li>Anna</rdf:li></rdf:Seq>"
    "</dc:creator></rdf:Description></rdf:RDF></x:xmpmeta>";

// Each test gets its own fixture object, so the pictures and settings are written anew before
// every test body and a test may change or overwrite them freely. The tests start the real
// executable with run(), then read the results back with Qt's image reader, exiv2 or a comparison
// of bytes.
class TitleToolPhotos : public ::testing::Test {
protected:
    TitleToolPhotos() {
        // The border of 0 matters to the tests that pass no --border: the width of a titled
        // picture is then exactly the width of the picture, such as 64 for camera.jpg.
        folder.write(QStringLiteral("ornalis.ini"),
                     "[Text]\nName=Liberation Sans\nSize=12\n[Border]\nSize=0\n");
        // A camera's JPEG, turned on its side (orientation 6), with its thumbnail, GPS, XMP and
        // an IPTC caption; a PNG with the same EXIF standing upright; a PNG without any.
        tImageParams params;
        // The pixels are stored 96 wide and 64 high. With orientation 6 the picture is shown as
        // 64×96, and this is the size the titles and the written files are checked for.
        TestPictures::SaveAs(TestPictures::Photo(96, 64), stJpeg, params,
                             folder.path(QStringLiteral("camera.jpg")),
                             {TestExif::Build({}), kXmp, {}, TestExif::BuildIptc("Лёд на Неве")});
        // Only the orientation, make and model differ from the builder's defaults, so the date,
        // lens and GPS expected of this picture are the same as those of camera.jpg.
        TestExif::Camera upright;
        upright.orientation = 1;
        upright.make = "NIKON CORPORATION";
        upright.model = "NIKON D750";
        TestPictures::SaveAs(TestPictures::Photo(80, 50), stPng, params,
                             folder.path(QStringLiteral("upright.png")),
                             {TestExif::Build(upright), {}, {}, {}});
        TestPictures::SaveAs(TestPictures::Flat(40, 30), stPng, params,
                             folder.path(QStringLiteral("plain.png")));
    }

    // Puts the fixture's settings, and --quiet unless told otherwise, before the caller's
    // arguments and runs in the test folder, so tests can pass bare file names. Returns the
    // program's exit code, or -1 after a crash, which no test expects. The codes used here are 0
    // for success, 1 for a file that failed and 2 for a usage error.
    int run(QStringList args, QString* err = nullptr, bool quiet = true) const {
        args = QStringList{QStringLiteral("--settings"), folder.path(QStringLiteral("ornalis.ini"))} +
               (quiet ? QStringList{QStringLiteral("--quiet")} : QStringList{}) + args;
        QProcess process;
        process.setWorkingDirectory(folder.path());
        process.start(QStringLiteral(ORNALIS_TITLE_EXECUTABLE), args);
        process.waitForFinished(120000);
        // The string is replaced, not added to, so a test that reuses one variable sees only the
        // messages of its latest run.
        if (err)
            *err = QString::fromLocal8Bit(process.readAllStandardError());
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    // What exiv2's own program, a reader of our choosing, finds in a file: "Group.Tag value"
    // pairs, in its order, of the keys asked for.
    QString exiv2(const QString& name, const QStringList& keys) const {
        // With -q exiv2 keeps its warnings to itself. Each key needs its own -K, and -Pkv limits
        // the output to key and value. A key the file lacks prints nothing, so its absence shows
        // as a gap in the expected string.
        QStringList args{QStringLiteral("-q")};
        for (const QString& key : keys)
            args << QStringLiteral("-K") << key;
        args << QStringLiteral("-Pkv") << QStringLiteral("pr") << name;
        QProcess process;
        process.setWorkingDirectory(folder.path());
        process.start(QStringLiteral("exiv2"), args);
        // An ASSERT cannot stand here, since it returns without a value and this method returns a
        // string. A failed wait is therefore recorded, and the caller still goes on to compare
        // what was read.
        EXPECT_TRUE(process.waitForFinished(30000)) << "exiv2 did not run";
        // exiv2 pads its columns and ends each pair with a newline. Collapsing all whitespace to
        // single spaces gives one line that can be compared with a plain string.
        return QString::fromUtf8(process.readAllStandardOutput()).simplified();
    }

    // Asks for the keys that tell the outcomes apart: EXIF, its thumbnail and GPS, the XMP and the
    // IPTC caption. An empty result means that the file has none of these keys.
    QString exiv2(const QString& name) const {
        return exiv2(name, {QStringLiteral("Exif.Image.Model"), QStringLiteral("Exif.Photo.DateTimeOriginal"),
                            QStringLiteral("Exif.Image.Orientation"),
                            QStringLiteral("Exif.Thumbnail.JPEGInterchangeFormat"),
                            QStringLiteral("Exif.GPSInfo.GPSLatitudeRef"), QStringLiteral("Xmp.dc.creator"),
                            QStringLiteral("Xmp.tiff.Orientation"), QStringLiteral("Xmp.exif.GPSLatitude"),
                            QStringLiteral("Iptc.Application2.Caption")});
    }

    TempFolder folder;
};

TEST_F(TitleToolPhotos, KeepMetadataCopiesExifXmpAndIptcUprightAndWithoutThumbnail) {
    const QString fixture = exiv2(QStringLiteral("camera.jpg"));
    // The value of the thumbnail key is an offset inside the EXIF data, so the text is checked on
    // either side of it. Without this check a fixture lacking GPS or a thumbnail would let the
    // later checks of their removal pass for nothing.
    ASSERT_TRUE(
        fixture.startsWith(QStringLiteral("Exif.Image.Model Canon EOS 5D Exif.Image.Orientation 6 "
                                          "Exif.Photo.DateTimeOriginal 2011:12:01 10:20:30 "
                                          "Exif.GPSInfo.GPSLatitudeRef N "
                                          "Exif.Thumbnail.JPEGInterchangeFormat ")) &&
        fixture.endsWith(QStringLiteral("Iptc.Application2.Caption Лёд на Неве Xmp.tiff.Orientation 6 "
                                        "Xmp.exif.GPSLatitude 55,45.0N Xmp.dc.creator Anna")))
        << "the fixture is not what a camera writes: " << fixture.toStdString();

    // Differs from the fixture in two ways: both orientations, EXIF and XMP, are 1, because the
    // pixels are now stored upright and a reader obeying a 6 would turn them again; and the
    // thumbnail key is gone.
    const QString kept =
        QStringLiteral("Exif.Image.Model Canon EOS 5D Exif.Image.Orientation 1 "
                       "Exif.Photo.DateTimeOriginal 2011:12:01 10:20:30 "
                       "Exif.GPSInfo.GPSLatitudeRef N Iptc.Application2.Caption Лёд на Неве "
                       "Xmp.tiff.Orientation 1 Xmp.exif.GPSLatitude 55,45.0N Xmp.dc.creator Anna");
    // GPS has to go from two places, the EXIF latitude reference and the XMP latitude. Everything
    // else stays as in the string above.
    const QString withoutGps = QStringLiteral("Exif.Image.Model Canon EOS 5D Exif.Image.Orientation 1 "
                                              "Exif.Photo.DateTimeOriginal 2011:12:01 10:20:30 "
                                              "Iptc.Application2.Caption Лёд на Неве Xmp.tiff.Orientation 1 "
                                              "Xmp.dc.creator Anna");
    // The order of the inner loop matters after the loop: the run with --strip-gps comes second
    // and replaces the first file, so the kept.png left behind has no GPS.
    for (const char* out : {"kept.jpg", "kept.png"}) {
        for (const bool stripGps : {false, true}) {
            SCOPED_TRACE(std::string(out) + (stripGps ? " --strip-gps" : ""));
            // --force is needed because each output name is written twice, once without and once
            // with --strip-gps.
            QStringList args{QStringLiteral("--keep-metadata"),
                             QStringLiteral("--force"),
                             QStringLiteral("-t"),
                             QStringLiteral("Kept"),
                             QStringLiteral("-o"),
                             QString::fromLatin1(out),
                             QStringLiteral("camera.jpg")};
            if (stripGps)
                args << QStringLiteral("--strip-gps");
            QString err;
            ASSERT_EQ(run(args, &err), 0) << err.toStdString();
            EXPECT_EQ(exiv2(QString::fromLatin1(out)), stripGps ? withoutGps : kept);
            // No thumbnail is left, its bytes neither; the pixel size is the written picture's:
            // turned upright by its orientation, 64 wide, 96 high and the strip.
            EXPECT_FALSE(
                folder.read(QString::fromLatin1(out)).contains("a thumbnail of the untitled picture"));
            // The height is not checked against a number, since the title strip depends on the
            // font. It is read back from the file and then compared with what the EXIF claims.
            const QSize size = QImageReader(folder.path(QString::fromLatin1(out))).size();
            EXPECT_EQ(size.width(), 64);
            EXPECT_EQ(exiv2(QString::fromLatin1(out), {QStringLiteral("Exif.Photo.PixelXDimension"),
                                                       QStringLiteral("Exif.Photo.PixelYDimension")}),
                      QStringLiteral("Exif.Photo.PixelXDimension %1 Exif.Photo.PixelYDimension %2")
                          .arg(size.width())
                          .arg(size.height()));
        }
    }
    // From a PNG's eXIf chunk too; and the IPTC of a PNG written so comes back into a JPEG.
    ASSERT_EQ(run({QStringLiteral("--keep-metadata"), QStringLiteral("-o"), QStringLiteral("from-png.jpg"),
                   QStringLiteral("upright.png")}),
              0);
    // upright.png was given EXIF only, so no XMP or IPTC keys may appear here.
    EXPECT_EQ(
        exiv2(QStringLiteral("from-png.jpg")),
        QStringLiteral("Exif.Image.Model NIKON D750 Exif.Image.Orientation 1 "
                       "Exif.Photo.DateTimeOriginal 2011:12:01 10:20:30 Exif.GPSInfo.GPSLatitudeRef N"));
    ASSERT_EQ(run({QStringLiteral("--keep-metadata"), QStringLiteral("-o"), QStringLiteral("again.jpg"),
                   QStringLiteral("kept.png")}),
              0);
    // Compared with the string without GPS because kept.png was last written with --strip-gps.
    EXPECT_EQ(exiv2(QStringLiteral("again.jpg")), withoutGps);

    // Without the option nothing is copied; GIF and BMP files carry none anyway.
    ASSERT_EQ(run({QStringLiteral("-o"), QStringLiteral("bare.jpg"), QStringLiteral("camera.jpg")}), 0);
    EXPECT_EQ(exiv2(QStringLiteral("bare.jpg")), QString());
    // Asking to keep metadata in a type that cannot hold it is no error: the exit code is still 0.
    ASSERT_EQ(run({QStringLiteral("--keep-metadata"), QStringLiteral("-o"), QStringLiteral("kept.bmp"),
                   QStringLiteral("camera.jpg")}),
              0);
}

TEST_F(TitleToolPhotos, PlaceholdersGiveEachPictureItsOwnTitle) {
    // The file's date stands in for a picture without EXIF.
    QFile plain(folder.path(QStringLiteral("plain.png")));
    // Qt sets a file's time only through an open file.
    ASSERT_TRUE(plain.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        plain.setFileTime(QDateTime(QDate(2019, 3, 4), QTime(5, 6, 7)), QFileDevice::FileModificationTime));
    plain.close();

    // The folder given with -d must exist beforehand.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("many")));
    QString err;
    ASSERT_EQ(
        run({QStringLiteral("-t"),
             QStringLiteral("{camera}, {date:%d.%m.%Y} — {stem} {width}×{height} {{ok}} "
                            "{focal} {aperture} {exposure} ISO {iso}, {lens}; {caption} © {artist}"),
             QStringLiteral("--type"), QStringLiteral("png"), QStringLiteral("-d"), QStringLiteral("many"),
             QStringLiteral("camera.jpg"), QStringLiteral("upright.png"), QStringLiteral("plain.png")},
            &err),
        0)
        << err.toStdString();

    // Each equals the file written with its title spelled out.
    const struct {
        const char* input;
        // These titles pass through the placeholder reading as well, so {{ok}} stays doubled. The
        // camera name does not repeat the make: "NIKON CORPORATION" and "NIKON D750" give "Nikon
        // D750". A value the picture lacks becomes empty while the text around it stays, hence the
        // four spaces before ISO for plain.png and the two before © for upright.png, which has no
        // caption.
        const char* title;
    } spelled[] = {
        {"camera.jpg", "Canon EOS 5D, 01.12.2011 — camera 64×96 {{ok}} 50 mm f/2.8 1/250 s ISO 400, "
                       "EF50mm f/1.8 II; Лёд на Неве © Anna Petrova"},
        {"upright.png", "Nikon D750, 01.12.2011 — upright 80×50 {{ok}} 50 mm f/2.8 1/250 s ISO 400, "
                        "EF50mm f/1.8 II;  © Anna Petrova"},
        {"plain.png", ", 04.03.2019 — plain 40×30 {{ok}}    ISO , ;  © "}};
    for (const auto& s : spelled) {
        const QString stem = QFileInfo(QString::fromLatin1(s.input)).completeBaseName();
        ASSERT_EQ(run({QStringLiteral("-t"), QString::fromUtf8(s.title), QStringLiteral("-o"),
                       stem + QStringLiteral("-spelled.png"), QString::fromLatin1(s.input)}),
                  0);
        // Equal bytes mean equal pixels, title included, so the text drawn need not be read back
        // from the picture.
        EXPECT_EQ(folder.read(QStringLiteral("many/") + stem + QStringLiteral(".png")),
                  folder.read(stem + QStringLiteral("-spelled.png")))
            << s.input;
    }
}

TEST_F(TitleToolPhotos, AnUnknownPlaceholderIsAUsageErrorBeforeAnyFile) {
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("out")));
    QString err;
    // {stem} is known and {lenses} is not, though it is close to the known {lens}.
    EXPECT_EQ(run({QStringLiteral("-t"), QStringLiteral("{stem} {lenses}"), QStringLiteral("-d"),
                   QStringLiteral("out"), QStringLiteral("camera.jpg"), QStringLiteral("plain.png")},
                  &err),
              2);
    EXPECT_TRUE(err.contains(QStringLiteral("{lenses}"))) << err.toStdString();
    // The template does not mention caption, so the word can come only from the list of known
    // placeholders.
    EXPECT_TRUE(err.contains(QStringLiteral("caption")))
        << "the known ones are listed: " << err.toStdString();
    // camera.jpg is a sound picture, yet it is not written either: the template is refused before
    // the batch begins.
    EXPECT_TRUE(QDir(folder.path(QStringLiteral("out"))).isEmpty());
}

TEST_F(TitleToolPhotos, SizesRelativeToThePictureScaleWithIt) {
    tImageParams fast;
    // Light compression keeps the writing of 24 million pixels short; the level has no effect on
    // the sizes tested.
    fast.PNG_Level = 1;
    TestPictures::SaveAs(TestPictures::Flat(6000, 4000), stPng, fast, folder.path(QStringLiteral("big.png")));
    TestPictures::SaveAs(TestPictures::Flat(600, 400), stPng, fast, folder.path(QStringLiteral("small.png")));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("out")));
    QString err;
    ASSERT_EQ(run({QStringLiteral("--size"), QStringLiteral("3%"), QStringLiteral("--border"),
                   QStringLiteral("1%"), QStringLiteral("-d"), QStringLiteral("out"),
                   QStringLiteral("big.png"), QStringLiteral("small.png")},
                  &err),
              0)
        << err.toStdString();
    const QSize big = QImageReader(folder.path(QStringLiteral("out/big.jpg"))).size();
    const QSize small = QImageReader(folder.path(QStringLiteral("out/small.jpg"))).size();
    // The percentages are taken of 4000, not of the width: 1% gives a border of 40, where 6000
    // would give 60. The small picture gets 4 from its 400.
    EXPECT_EQ(big.width(), 6000 + 2 * 40);
    EXPECT_EQ(small.width(), 600 + 2 * 4);
    // What remains of the height after the picture and its two borders is the title strip.
    const int bigStrip = big.height() - 4000 - 2 * 40, smallStrip = small.height() - 400 - 2 * 4;
    // 3% of 4000 is 120. For the small picture it is 12, a tenth, and the tolerance of one pixel
    // leaves room for rounding.
    EXPECT_NEAR(bigStrip, 120, 1);
    EXPECT_NEAR(double(bigStrip) / 10, smallStrip, 1.0) << bigStrip << " and " << smallStrip;

    // A percentage has bounds at both ends: a size of 0% and a border of 101% are usage errors.
    EXPECT_EQ(run({QStringLiteral("--size"), QStringLiteral("0%"), QStringLiteral("-o"),
                   QStringLiteral("x.jpg"), QStringLiteral("small.png")}),
              2);
    EXPECT_EQ(run({QStringLiteral("--border"), QStringLiteral("101%"), QStringLiteral("-o"),
                   QStringLiteral("x.jpg"), QStringLiteral("small.png")}),
              2);
}

TEST_F(TitleToolPhotos, LosslessTakesAJpegToAJpegOnAndSaysWhyItCannot) {
    // camera.jpg is to be turned, so the upright case needs a JPEG of its own with orientation 1.
    TestExif::Camera upright;
    upright.orientation = 1;
    TestPictures::SaveAs(TestPictures::Photo(96, 64), stJpeg, tImageParams{},
                         folder.path(QStringLiteral("up.jpg")), {TestExif::Build(upright), {}, {}, {}});
    QString err;
    // Another type out or in: a usage error that says so, before any file.
    EXPECT_EQ(run({QStringLiteral("--lossless"), QStringLiteral("-o"), QStringLiteral("x.png"),
                   QStringLiteral("up.jpg")},
                  &err),
              2);
    EXPECT_TRUE(err.contains(QStringLiteral("--lossless writes JPEG files only, not png")))
        << err.toStdString();
    EXPECT_EQ(run({QStringLiteral("--lossless"), QStringLiteral("-o"), QStringLiteral("x.jpg"),
                   QStringLiteral("plain.png")},
                  &err),
              2);
    EXPECT_TRUE(err.contains(QStringLiteral("plain.png is none"))) << err.toStdString();
    EXPECT_EQ(run({QStringLiteral("--lossless"), QStringLiteral("--quality"), QStringLiteral("50"),
                   QStringLiteral("-o"), QStringLiteral("x.jpg"), QStringLiteral("up.jpg")},
                  &err),
              2);
    EXPECT_TRUE(err.contains(QStringLiteral("leave out --quality"))) << err.toStdString();

    // A picture to be turned: its blocks turned, shown upright, its EXIF saying so; one whose
    // partial MCU the turn brings to the left fails with the reason when the title is below
    // (no border alike on all sides puts the rest on the grid).
    ASSERT_EQ(run({QStringLiteral("--lossless"), QStringLiteral("--border"), QStringLiteral("5"),
                   QStringLiteral("--keep-metadata"), QStringLiteral("-o"), QStringLiteral("t.jpg"),
                   QStringLiteral("camera.jpg")},
                  &err, false),
              0)
        << err.toStdString();
    // 96×64 is 6 by 4 whole MCUs of 16, so the turn leaves no partial one. The border of 5 grows
    // to 16, which makes the width 64 + 32 = 96.
    const QSize turned = QImageReader(folder.path(QStringLiteral("t.jpg"))).size();
    EXPECT_EQ(turned.width(), 64 + 2 * 16);
    // The run above passes false for quiet, as this report goes to standard error and is what is
    // checked here.
    EXPECT_TRUE(err.contains(QStringLiteral("t.jpg: Lossless: %1 x %2, border 16, title strip ")
                                 .arg(turned.width())
                                 .arg(turned.height())))
        << err.toStdString();
    EXPECT_EQ(exiv2(QStringLiteral("t.jpg"),
                    {QStringLiteral("Exif.Image.Orientation"), QStringLiteral("Exif.Photo.PixelXDimension")}),
              QStringLiteral("Exif.Image.Orientation 1 Exif.Photo.PixelXDimension %1").arg(turned.width()));
    // The stored height of 60 is three MCUs of 16 and 12 rows more, so the bottom row of MCUs is
    // partial, and the default orientation of 6 turns it to the left.
    TestPictures::SaveAs(TestPictures::Photo(96, 60), stJpeg, tImageParams{},
                         folder.path(QStringLiteral("partial.jpg")), {TestExif::Build({}), {}, {}, {}});
    // This is exit code 1, a failure of the file, not of the usage. It must leave no p.jpg behind,
    // since the next run writes the same name without --force and an existing file would be
    // refused.
    EXPECT_EQ(run({QStringLiteral("--lossless"), QStringLiteral("-o"), QStringLiteral("p.jpg"),
                   QStringLiteral("partial.jpg")},
                  &err),
              1);
    EXPECT_TRUE(
        err.contains(QStringLiteral("partial.jpg: Cannot title without decoding: its EXIF orientation "
                                    "brings partial MCUs before the picture's whole ones")))
        << err.toStdString();
    // With the title above, its strip grows to put them on the grid.
    EXPECT_EQ(run({QStringLiteral("--lossless"), QStringLiteral("--above"), QStringLiteral("-o"),
                   QStringLiteral("p.jpg"), QStringLiteral("partial.jpg")},
                  &err),
              0)
        << err.toStdString();

    // An upright one: written with its border of 5 grown to 16, the MCU of its 4:2:0 sampling.
    ASSERT_EQ(run({QStringLiteral("--lossless"), QStringLiteral("--border"), QStringLiteral("5"),
                   QStringLiteral("--keep-metadata"), QStringLiteral("-t"), QStringLiteral("{camera}"),
                   QStringLiteral("-o"), QStringLiteral("l.jpg"), QStringLiteral("up.jpg")},
                  &err),
              0)
        << err.toStdString();
    const QSize size = QImageReader(folder.path(QStringLiteral("l.jpg"))).size();
    // 96 + 32 = 128, where the border of 5 as asked would give 106.
    EXPECT_EQ(size.width(), 96 + 2 * 16);
    EXPECT_EQ(
        exiv2(QStringLiteral("l.jpg"),
              {QStringLiteral("Exif.Image.Model"), QStringLiteral("Exif.Photo.PixelXDimension")}),
        QStringLiteral("Exif.Image.Model Canon EOS 5D Exif.Photo.PixelXDimension %1").arg(size.width()));
}

} // namespace
