// ornalis-title on photos as cameras write them: the EXIF and XMP carried over when asked, titles
// filled in from each picture, sizes that follow the picture.
#include "picture/PictureSource.h"
#include "picture/SavePicture.h"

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

const QByteArray kXmp =
    "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
    "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description "
    "xmlns:tiff=\"http://ns.adobe.com/tiff/1.0/\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
    "tiff:Orientation=\"6\"><dc:creator><rdf:Seq><rdf:li>Anna</rdf:li></rdf:Seq>"
    "</dc:creator></rdf:Description></rdf:RDF></x:xmpmeta>";

class TitleToolPhotos : public ::testing::Test {
protected:
    TitleToolPhotos() {
        folder.write(QStringLiteral("ornalis.ini"),
                     "[Text]\nName=Liberation Sans\nSize=12\n[Border]\nSize=0\n");
        // A camera's JPEG, turned on its side (orientation 6), with its thumbnail; a PNG with the
        // same EXIF standing upright; a PNG without any.
        tImageParams params;
        TestPictures::SaveAs(TestPictures::Photo(96, 64), stJpeg, params,
                             folder.path(QStringLiteral("camera.jpg")), {TestExif::Build({}), kXmp, {}});
        TestExif::Camera upright;
        upright.orientation = 1;
        TestPictures::SaveAs(TestPictures::Photo(80, 50), stPng, params,
                             folder.path(QStringLiteral("upright.png")), {TestExif::Build(upright), {}, {}});
        TestPictures::SaveAs(TestPictures::Flat(40, 30), stPng, params,
                             folder.path(QStringLiteral("plain.png")));
    }

    int run(QStringList args, QString* err = nullptr) const {
        args = QStringList{QStringLiteral("--settings"), folder.path(QStringLiteral("ornalis.ini")),
                           QStringLiteral("--quiet")} +
               args;
        QProcess process;
        process.setWorkingDirectory(folder.path());
        process.start(QStringLiteral(ORNALIS_TITLE_EXECUTABLE), args);
        process.waitForFinished(120000);
        if (err)
            *err = QString::fromLocal8Bit(process.readAllStandardError());
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    // What exiv2, a reader of our own choosing, finds in a file: "Group.Tag value" lines.
    QString exiv2(const QString& name) const {
        QProcess process;
        process.setWorkingDirectory(folder.path());
        process.start(QStringLiteral("exiv2"),
                      {QStringLiteral("-q"), QStringLiteral("-K"), QStringLiteral("Exif.Image.Model"),
                       QStringLiteral("-K"), QStringLiteral("Exif.Photo.DateTimeOriginal"),
                       QStringLiteral("-K"), QStringLiteral("Exif.Image.Orientation"), QStringLiteral("-K"),
                       QStringLiteral("Exif.Thumbnail.JPEGInterchangeFormat"), QStringLiteral("-K"),
                       QStringLiteral("Xmp.dc.creator"), QStringLiteral("-K"),
                       QStringLiteral("Xmp.tiff.Orientation"), QStringLiteral("-Pkv"), QStringLiteral("pr"),
                       name});
        EXPECT_TRUE(process.waitForFinished(30000)) << "exiv2 did not run";
        return QString::fromUtf8(process.readAllStandardOutput()).simplified();
    }

    TempFolder folder;
};

TEST_F(TitleToolPhotos, KeepMetadataCopiesExifAndXmpUprightAndWithoutThumbnail) {
    const QString fixture = exiv2(QStringLiteral("camera.jpg"));
    ASSERT_TRUE(fixture.startsWith(QStringLiteral("Exif.Image.Model Canon EOS 5D Exif.Image.Orientation 6 "
                                                  "Exif.Photo.DateTimeOriginal 2011:12:01 10:20:30 "
                                                  "Exif.Thumbnail.JPEGInterchangeFormat ")) &&
                fixture.endsWith(QStringLiteral("Xmp.tiff.Orientation 6 Xmp.dc.creator Anna")))
        << "the fixture is not what a camera writes: " << fixture.toStdString();

    for (const char* out : {"kept.jpg", "kept.png"}) {
        QString err;
        ASSERT_EQ(run({QStringLiteral("--keep-metadata"), QStringLiteral("-t"), QStringLiteral("Kept"),
                       QStringLiteral("-o"), QString::fromLatin1(out), QStringLiteral("camera.jpg")},
                      &err),
                  0)
            << err.toStdString();
        EXPECT_EQ(exiv2(QString::fromLatin1(out)),
                  QStringLiteral("Exif.Image.Model Canon EOS 5D Exif.Image.Orientation 1 "
                                 "Exif.Photo.DateTimeOriginal 2011:12:01 10:20:30 Xmp.tiff.Orientation 1 "
                                 "Xmp.dc.creator Anna"))
            << out;
        // Turned upright by its orientation: 64 wide, 96 high and the strip.
        EXPECT_EQ(QImageReader(folder.path(QString::fromLatin1(out))).size().width(), 64) << out;
    }
    // From a PNG's eXIf chunk too.
    ASSERT_EQ(run({QStringLiteral("--keep-metadata"), QStringLiteral("-o"), QStringLiteral("from-png.jpg"),
                   QStringLiteral("upright.png")}),
              0);
    EXPECT_EQ(exiv2(QStringLiteral("from-png.jpg")),
              QStringLiteral("Exif.Image.Model Canon EOS 5D Exif.Image.Orientation 1 "
                             "Exif.Photo.DateTimeOriginal 2011:12:01 10:20:30"));

    // Without the option nothing is copied; GIF and BMP files carry none anyway.
    ASSERT_EQ(run({QStringLiteral("-o"), QStringLiteral("bare.jpg"), QStringLiteral("camera.jpg")}), 0);
    EXPECT_EQ(exiv2(QStringLiteral("bare.jpg")), QString());
    ASSERT_EQ(run({QStringLiteral("--keep-metadata"), QStringLiteral("-o"), QStringLiteral("kept.bmp"),
                   QStringLiteral("camera.jpg")}),
              0);
    EXPECT_FALSE(folder.read(QStringLiteral("kept.bmp")).contains("Canon"));
}

TEST_F(TitleToolPhotos, PlaceholdersGiveEachPictureItsOwnTitle) {
    // The file's date stands in for a picture without EXIF.
    QFile plain(folder.path(QStringLiteral("plain.png")));
    ASSERT_TRUE(plain.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        plain.setFileTime(QDateTime(QDate(2019, 3, 4), QTime(5, 6, 7)), QFileDevice::FileModificationTime));
    plain.close();

    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("many")));
    QString err;
    ASSERT_EQ(run({QStringLiteral("-t"),
                   QStringLiteral("{camera}, {date:%d.%m.%Y} — {stem} {width}×{height} {{ok}}"),
                   QStringLiteral("--type"), QStringLiteral("png"), QStringLiteral("-d"),
                   QStringLiteral("many"), QStringLiteral("camera.jpg"), QStringLiteral("plain.png")},
                  &err),
              0)
        << err.toStdString();

    // Each equals the file written with its title spelled out.
    const struct {
        const char* input;
        const char* title;
    } spelled[] = {{"camera.jpg", "Canon EOS 5D, 01.12.2011 — camera 64×96 {{ok}}"},
                   {"plain.png", ", 04.03.2019 — plain 40×30 {{ok}}"}};
    for (const auto& s : spelled) {
        const QString stem = QFileInfo(QString::fromLatin1(s.input)).completeBaseName();
        ASSERT_EQ(run({QStringLiteral("-t"), QString::fromUtf8(s.title), QStringLiteral("-o"),
                       stem + QStringLiteral("-spelled.png"), QString::fromLatin1(s.input)}),
                  0);
        EXPECT_EQ(folder.read(QStringLiteral("many/") + stem + QStringLiteral(".png")),
                  folder.read(stem + QStringLiteral("-spelled.png")))
            << s.input;
    }
}

TEST_F(TitleToolPhotos, AnUnknownPlaceholderIsAUsageErrorBeforeAnyFile) {
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("out")));
    QString err;
    EXPECT_EQ(run({QStringLiteral("-t"), QStringLiteral("{stem} {lens}"), QStringLiteral("-d"),
                   QStringLiteral("out"), QStringLiteral("camera.jpg"), QStringLiteral("plain.png")},
                  &err),
              2);
    EXPECT_TRUE(err.contains(QStringLiteral("{lens}"))) << err.toStdString();
    EXPECT_TRUE(QDir(folder.path(QStringLiteral("out"))).isEmpty());
}

TEST_F(TitleToolPhotos, SizesRelativeToThePictureScaleWithIt) {
    tImageParams fast;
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
    EXPECT_EQ(big.width(), 6000 + 2 * 40);
    EXPECT_EQ(small.width(), 600 + 2 * 4);
    const int bigStrip = big.height() - 4000 - 2 * 40, smallStrip = small.height() - 400 - 2 * 4;
    EXPECT_NEAR(bigStrip, 120, 1);
    EXPECT_NEAR(double(bigStrip) / 10, smallStrip, 1.0) << bigStrip << " and " << smallStrip;

    EXPECT_EQ(run({QStringLiteral("--size"), QStringLiteral("0%"), QStringLiteral("-o"),
                   QStringLiteral("x.jpg"), QStringLiteral("small.png")}),
              2);
    EXPECT_EQ(run({QStringLiteral("--border"), QStringLiteral("101%"), QStringLiteral("-o"),
                   QStringLiteral("x.jpg"), QStringLiteral("small.png")}),
              2);
}

} // namespace
