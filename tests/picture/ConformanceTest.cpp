// Every file of the shared conformance corpus gives its expected outcome: a valid picture opens
// with its listed size, an invalid one is "not a valid picture"; none crashes or hangs.
#include "picture/PictureErrors.h"
#include "picture/PictureSource.h"
#include "picture/codecs/CodecTable.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

using namespace TavoUnitGraphics;

struct Row {
    QString suite, path, format, expected;
    int width = 0, height = 0;
    QString agreement;
};

QString corpus() {
    return QStringLiteral(ORNALIS_TESTDATA);
}

std::vector<Row> manifest() {
    std::vector<Row> rows;
    QFile file(corpus() + QStringLiteral("/MANIFEST.tsv"));
    if (!file.open(QIODevice::ReadOnly))
        return rows;
    QTextStream in(&file);
    bool header = true;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith(QLatin1Char('#')) || line.isEmpty())
            continue;
        if (header) { // the column names
            header = false;
            continue;
        }
        const QStringList f = line.split(QLatin1Char('\t'));
        if (f.size() < 7)
            continue;
        rows.push_back({f[0], f[1], f[2], f[3], f[4].toInt(), f[5].toInt(), f[6]});
    }
    return rows;
}

enum class Outcome { Picture, NotAPicture, ReadError };

Outcome load(const QString& path, QSize& size, QString& why) {
    try {
        const QImage image = LoadPicture(path);
        size = image.size();
        return Outcome::Picture;
    } catch (const NotAPicture& e) {
        why = QString::fromUtf8(e.what());
        return Outcome::NotAPicture;
    } catch (const PictureReadError& e) {
        why = QString::fromUtf8(e.what());
        return Outcome::ReadError;
    }
}

class Conformance : public ::testing::TestWithParam<const char*> {};

TEST_P(Conformance, EveryFileGivesItsExpectedOutcome) {
    const std::vector<Row> rows = manifest();
    ASSERT_FALSE(rows.empty()) << "no manifest at " << corpus().toStdString();
    int checked = 0;
    for (const Row& row : rows) {
        if (row.suite != QLatin1String(GetParam()))
            continue;
        ++checked;
        const QString path = corpus() + QLatin1Char('/') + row.suite + QLatin1Char('/') + row.path;
        SCOPED_TRACE((row.suite + QLatin1Char('/') + row.path).toStdString());
        QSize size;
        QString why;
        const Outcome outcome = load(path, size, why); // must return, whatever the file holds
        EXPECT_NE(outcome, Outcome::ReadError) << why.toStdString();
        if (row.agreement != QLatin1String("agree"))
            continue; // the reference decoders differ: no crash is all that is asked
        if (row.expected == QLatin1String("valid")) {
            EXPECT_EQ(outcome, Outcome::Picture) << why.toStdString();
            if (outcome == Outcome::Picture) {
                EXPECT_EQ(size, QSize(row.width, row.height));
            }
        } else {
            EXPECT_EQ(outcome, Outcome::NotAPicture) << "opened as " << size.width() << "x" << size.height();
        }
    }
    EXPECT_GT(checked, 0);
}

INSTANTIATE_TEST_SUITE_P(Suites, Conformance,
                         ::testing::Values("pngsuite", "libpng-testpngs", "bmpsuite",
                                           "libjpeg-turbo-testimages", "libjpeg-turbo-bugs", "afl-testcases",
                                           "giflib", "wuffs", "pillow", "webp", "tiff", "heif", "jxl"),
                         [](const auto& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// A JPEG file is read as it decodes, a JPEG in memory all at once: the two ways in must agree
// on every file of the corpus, pixel for pixel and refusal for refusal (a cut-short file, a
// skipped marker reaching past a buffer's end, data after the end).
TEST(Conformance, AJpegReadFromItsFileDecodesAsItsBytesInMemoryDo) {
    int compared = 0;
    for (const Row& row : manifest()) {
        const QString path = corpus() + QLatin1Char('/') + row.suite + QLatin1Char('/') + row.path;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        if (FormatOfSignature(bytes) != tPictureFormat::Jpeg)
            continue;
        SCOPED_TRACE((row.suite + QLatin1Char('/') + row.path).toStdString());
        QSize size;
        QString why;
        QImage fromFile;
        const Outcome outcome = load(path, size, why);
        if (outcome == Outcome::Picture)
            fromFile = LoadPicture(path);
        QImage fromMemory;
        try {
            const auto source = PictureSource::fromData(bytes, tPictureFormat::Jpeg);
            if (!PixelBufferTooLarge(source->size().width(), source->size().height()))
                fromMemory = DecodeWhole(*source);
        } catch (const NotAPicture&) {
            fromMemory = QImage();
        }
        EXPECT_EQ(outcome == Outcome::Picture, !fromMemory.isNull()) << why.toStdString();
        EXPECT_TRUE(fromFile == fromMemory);
        ++compared;
    }
    EXPECT_GT(compared, 0) << "no JPEG in the corpus";
}

// Every input that ever crashed, hung or leaked one of the readers: it opens or is refused, and
// nothing else happens (the sanitizer run makes "nothing else" strict).
TEST(Crashers, EachFileIsAPictureOrRefusedNeverACrash) {
    const QDir folder(corpus() + QStringLiteral("/crashers"));
    const QStringList files = folder.entryList(QDir::Files);
    int read = 0;
    for (const QString& name : files) {
        if (name == QLatin1String("README.md"))
            continue;
        QSize size;
        QString why;
        const Outcome outcome = load(folder.filePath(name), size, why);
        EXPECT_NE(outcome, Outcome::ReadError) << name.toStdString() << ": " << why.toStdString();
        ++read;
    }
    EXPECT_GT(read, 0) << "the crashers folder went missing";
}

} // namespace
