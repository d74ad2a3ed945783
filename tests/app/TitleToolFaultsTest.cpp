// ornalis-title when the system turns against it: killed in the middle of a write, the disk
// full, a file-size limit, names that break naive code. Whatever happens, an existing file is
// intact or completely replaced, nothing half-written stands anywhere, and a batch goes on.
#include "picture/road/SavePicture.h"

#include "support/PictureFiles.h"
#include "support/Pictures.h"
#include "support/SystemText.h"
#include "support/TempFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>

#include <dirent.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

using namespace TavoUnitGraphics;

struct Result {
    int code = -1;
    QString err;
};

class TitleToolFaults : public ::testing::Test {
protected:
    TitleToolFaults() {
        folder.write(QStringLiteral("ornalis.ini"), "[Text]\nName=Liberation Sans\n[Border]\nSize=5\n");
    }

    QStringList command(const QStringList& args) const {
        return QStringList{QStringLiteral("--settings"), folder.path(QStringLiteral("ornalis.ini")),
                           QStringLiteral("--quiet"), QStringLiteral("-t"),
                           QStringLiteral("Harbour at dawn")} +
               args;
    }

    void prepare(QProcess& process, const QStringList& args) const {
        process.setWorkingDirectory(folder.path());
        // A desktop session's runtime folder, so that Qt has nothing to say on stderr.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.path());
        process.setProcessEnvironment(env);
        process.setProgram(QStringLiteral(ORNALIS_TITLE_EXECUTABLE));
        process.setArguments(command(args));
    }

    Result run(const QStringList& args, std::function<void()> inChild = {}) const {
        QProcess process;
        prepare(process, args);
        if (inChild)
            process.setChildProcessModifier(inChild);
        process.start();
        process.waitForFinished(120000);
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromLocal8Bit(process.readAllStandardError())};
    }

    // The names in a folder, hidden ones too: a temporary file left behind shows here.
    static QStringList entries(const QString& path) {
        return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                    QDir::Name);
    }

    static QByteArray digest(const QByteArray& bytes) {
        return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    }

    TempFolder folder;
};

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

TEST_F(TitleToolFaults, KilledAtFiftyMomentsWhileReplacingA24MegapixelPng) {
    if (kSanitized)
        GTEST_SKIP() << "the kills look at the file system, not at memory: the normal build runs them";

    TestPictures::SaveAs(TestPictures::Photo(6000, 4000), stJpeg, tImageParams{},
                         folder.path(QStringLiteral("photo.jpg")));
    tImageParams level1;
    level1.PNG_Level = 1;
    TestPictures::SaveAs(TestPictures::Flat(6000, 4000), stPng, level1,
                         folder.path(QStringLiteral("old.png")));
    const QByteArray old = folder.read(QStringLiteral("old.png"));
    const QStringList args{QStringLiteral("--force"), QStringLiteral("--png-level"),
                           QStringLiteral("1"),       QStringLiteral("-o"),
                           QStringLiteral("out.png"), QStringLiteral("photo.jpg")};

    // One whole run gives the new file and the time a run takes.
    QElapsedTimer clock;
    clock.start();
    const Result whole = run(args);
    const qint64 runMs = clock.elapsed();
    ASSERT_EQ(whole.code, 0) << whole.err.toStdString();
    const QByteArray fresh = digest(folder.read(QStringLiteral("out.png")));
    ASSERT_NE(fresh, digest(old));
    const QStringList expected = entries(folder.path());

    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    std::uniform_int_distribution<qint64> moment(0, runMs * 11 / 10);
    int oldKept = 0, newComplete = 0, leftovers = 0;
    for (int round = 0; round < 50; ++round) {
        folder.write(QStringLiteral("out.png"), old);
        const qint64 killAt = moment(random);
        QProcess process;
        prepare(process, args);
        process.start();
        ASSERT_TRUE(process.waitForStarted(10000));
        QThread::msleep(static_cast<unsigned long>(killAt));
        process.kill(); // SIGKILL: no handler, no cleanup
        process.waitForFinished(30000);

        const QByteArray now = digest(folder.read(QStringLiteral("out.png")));
        const bool isOld = now == digest(old), isNew = now == fresh;
        EXPECT_TRUE(isOld || isNew) << "round " << round << ", killed at " << killAt << " ms of " << runMs
                                    << " (seed " << seed << "): a mixture stands under the output's name";
        oldKept += isOld;
        newComplete += isNew;
        // Beside it, nothing, or at the very most the whole new file under a temporary name: the
        // finished file gets a name (linkat) before it replaces the old one (rename), and Linux
        // cannot link over an existing name; a kill between those two calls leaves that copy.
        for (const QString& name : entries(folder.path())) {
            if (expected.contains(name))
                continue;
            EXPECT_EQ(digest(folder.read(name)), fresh)
                << "round " << round << ": a half-written " << name.toStdString() << " was left";
            leftovers += QFile::remove(folder.path(name));
        }
    }
    std::printf("killed 50 times over %lld ms: old file kept %d times, new file complete %d times, %d whole "
                "copies left under a temporary name (seed %u)\n",
                static_cast<long long>(runMs), oldKept, newComplete, leftovers, seed);
    EXPECT_GT(oldKept, 0) << "no kill came before the end of the write: the test proved nothing";
}

// A batch of two: the first picture's file is too big for the limit, the second's is not.
class TooBigForTheDisk : public TitleToolFaults {
protected:
    void SetUp() override {
        TestPictures::SaveAs(TestPictures::Photo(900, 600), stBmp, tImageParams{},
                             folder.path(QStringLiteral("big.bmp")));
        TestPictures::SaveAs(TestPictures::Flat(40, 30), stBmp, tImageParams{},
                             folder.path(QStringLiteral("small.bmp")));
    }

    // The two inputs written as BMP into `out`, over an old big.bmp there.
    void expectFirstFailsSecondWritten(const QString& out, const QString& reason,
                                       const std::function<void()>& inChild = {}) {
        const QString oldBig = QDir(out).filePath(QStringLiteral("big.bmp"));
        {
            QFile file(oldBig);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("the old file");
        }
        const Result r =
            // One file at a time: written side by side, the small file could meet the disk while
            // the big one holds it full, and fail as rightly as the big one.
            run({QStringLiteral("--force"), QStringLiteral("--jobs"), QStringLiteral("1"),
                 QStringLiteral("--type"), QStringLiteral("bmp"), QStringLiteral("-d"), out,
                 QStringLiteral("big.bmp"), QStringLiteral("small.bmp")},
                inChild);
        EXPECT_EQ(r.code, 1) << r.err.toStdString(); // failed, not killed by a signal
        EXPECT_TRUE(
            r.err.startsWith(QStringLiteral("ornalis-title: %1: Write failed: %2\n").arg(oldBig, reason)))
            << r.err.toStdString();
        EXPECT_EQ(r.err.count(QLatin1Char('\n')), 2) << r.err.toStdString(); // the failure and the count
        QFile old(oldBig);
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), QByteArray("the old file"));
        EXPECT_EQ(entries(out), (QStringList{QStringLiteral("big.bmp"), QStringLiteral("small.bmp")}));
        EXPECT_EQ(QImage(QDir(out).filePath(QStringLiteral("small.bmp"))).width(), 40 + 2 * 5)
            << "the batch did not go on";
    }
};

TEST_F(TooBigForTheDisk, AFileSizeLimitFailsThatFileOnly) {
    // ulimit -f of 256 KiB: the big BMP (1.6 MB) passes it, the small one does not.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("out")));
    expectFirstFailsSecondWritten(folder.path(QStringLiteral("out")), SystemText(EFBIG), [] {
        const rlimit limit{256 * 1024, 256 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
}

TEST_F(TooBigForTheDisk, AFullDiskFailsThatFileOnly) {
    const QString disk = folder.path(QStringLiteral("disk"));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("disk")));
    if (::mount("tmpfs", QFile::encodeName(disk).constData(), "tmpfs", 0, "size=512k") != 0)
        GTEST_SKIP() << "no small tmpfs here (mounting needs root): " << std::strerror(errno);
    expectFirstFailsSecondWritten(disk, SystemText(ENOSPC));
    ::umount(QFile::encodeName(disk).constData());
}

TEST_F(TitleToolFaults, NamesThatBreakNaiveCodeAreReadWrittenAndReportedOnOneLine) {
    const QString picture = folder.path(QStringLiteral("flat.png"));
    TestPictures::SaveAs(TestPictures::Flat(40, 30), stPng, tImageParams{}, picture);
    const QStringList names{QStringLiteral("with space.png"),          QStringLiteral("it's \"quoted\".png"),
                            QStringLiteral("-leading-dash.png"),       QStringLiteral("new\nline.png"),
                            QStringLiteral("tab\tand\\backslash.png"), QStringLiteral("Привет.png")};
    for (const QString& name : names)
        ASSERT_TRUE(QFile::copy(picture, folder.path(name))) << name.toStdString();
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("out")));

    Result r = run(QStringList{QStringLiteral("-d"), QStringLiteral("out"), QStringLiteral("--")} + names);
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    for (const QString& name : names) {
        const QString written =
            QStringLiteral("out/") + QFileInfo(name).completeBaseName() + QStringLiteral(".jpg");
        EXPECT_EQ(QImage(folder.path(written)).width(), 40 + 2 * 5) << name.toStdString();
    }

    // Refused now (they exist): one report line each, the name's control characters escaped.
    r = run(QStringList{QStringLiteral("-d"), QStringLiteral("out"), QStringLiteral("--")} + names);
    EXPECT_EQ(r.code, 1);
    const QStringList lines = r.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), names.size() + 1) << r.err.toStdString();
    EXPECT_EQ(lines[3],
              QStringLiteral("ornalis-title: out/new\\nline.jpg: Exists (use --force to replace it)"));
    EXPECT_EQ(
        lines[4],
        QStringLiteral("ornalis-title: out/tab\\tand\\backslash.jpg: Exists (use --force to replace it)"));
    EXPECT_EQ(lines[5], QStringLiteral("ornalis-title: out/Привет.jpg: Exists (use --force to replace it)"));
    EXPECT_EQ(lines[6], QStringLiteral("ornalis-title: 6 of 6 files failed"));
}

TEST_F(TitleToolFaults, ANameThatIsNoUtf8IsReadWrittenAndReportedByItsBytes) {
    // Made and looked at with the system's calls: Qt itself cannot name such a file.
    TestPictures::SaveAs(TestPictures::Flat(40, 30), stPng, tImageParams{},
                         folder.path(QStringLiteral("flat.png")));
    const QByteArray dir = QFile::encodeName(folder.path());
    const QByteArray latin1 = dir + "/caf\xe9.png";
    ASSERT_EQ(::rename((dir + "/flat.png").constData(), latin1.constData()), 0);
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("out")));

    QProcess process;
    prepare(process, {});
    const auto runRaw = [&](const QList<QByteArray>& args) {
        // QProcess passes arguments as UTF-8; the name's bytes go through a shell variable.
        QStringList shellArgs{QStringLiteral("-c"),
                              QStringLiteral("exec \"$0\" \"$@\" \"$(printf \"$RAW\")\""),
                              QStringLiteral(ORNALIS_TITLE_EXECUTABLE)};
        shellArgs += command({});
        for (const QByteArray& a : args)
            shellArgs << QString::fromUtf8(a);
        QProcessEnvironment env = process.processEnvironment();
        QString octal; // every byte as printf's \ooo
        for (const char c : latin1)
            octal +=
                QStringLiteral("\\%1").arg(unsigned(static_cast<unsigned char>(c)), 3, 8, QLatin1Char('0'));
        env.insert(QStringLiteral("RAW"), octal);
        QProcess shell;
        shell.setWorkingDirectory(folder.path());
        shell.setProcessEnvironment(env);
        shell.start(QStringLiteral("sh"), shellArgs);
        shell.waitForFinished(60000);
        return Result{shell.exitCode(), QString::fromLocal8Bit(shell.readAllStandardError())};
    };
    Result r = runRaw({"-d", "out", "--"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    struct stat written {};
    EXPECT_EQ(::stat((dir + "/out/caf\xe9.jpg").constData(), &written), 0) << "no out/caf\\xe9.jpg";
    EXPECT_GT(written.st_size, 100);
    // Nothing else in the folder, no temporary file (counted by the system: Qt cannot list the name).
    int files = 0;
    if (DIR* listing = ::opendir((dir + "/out").constData())) {
        while (const dirent* entry = ::readdir(listing))
            files += std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0;
        ::closedir(listing);
    }
    EXPECT_EQ(files, 1);

    r = runRaw({"-d", "out", "--"}); // it exists now: refused, and named by its bytes
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, QStringLiteral("ornalis-title: out/caf\\xe9.jpg: Exists (use --force to replace it)\n"));

    // The temporary folder's own clean-up cannot name these either.
    ::unlink((dir + "/out/caf\xe9.jpg").constData());
    ::unlink(latin1.constData());
}

} // namespace

namespace {

// Two runs writing one name at once: whichever finishes second finds the name taken, however
// their checks and writes interleave, and says so; the first one's file stays whole.
TEST_F(TitleToolFaults, TwoRunsWritingOneNameNeverBothSucceed) {
    TestPictures::SaveAs(TestPictures::Photo(3000, 2000), stPng, tImageParams{},
                         folder.path(QStringLiteral("wide.png")));
    QProcess first, second;
    prepare(first, {QStringLiteral("-o"), QStringLiteral("same.png"), QStringLiteral("wide.png")});
    prepare(second, {QStringLiteral("-o"), QStringLiteral("same.png"), QStringLiteral("wide.png")});
    first.start();
    second.start();
    ASSERT_TRUE(first.waitForFinished(120000));
    ASSERT_TRUE(second.waitForFinished(120000));
    const QStringList errors{QString::fromLocal8Bit(first.readAllStandardError()),
                             QString::fromLocal8Bit(second.readAllStandardError())};
    const std::vector<int> codes{first.exitCode(), second.exitCode()};
    const int winner = codes[0] == 0 ? 0 : 1;
    ASSERT_EQ(codes[std::size_t(winner)], 0) << errors.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(codes[std::size_t(1 - winner)], 1);
    EXPECT_EQ(errors[1 - winner],
              QStringLiteral("ornalis-title: same.png: Exists (use --force to replace it)\n"));
    EXPECT_EQ(entries(folder.path()), (QStringList{QStringLiteral("ornalis.ini"), QStringLiteral("same.png"),
                                                   QStringLiteral("wide.png")}));
    EXPECT_FALSE(LoadPicture(folder.path(QStringLiteral("same.png"))).isNull());
}

} // namespace

namespace {

// Under an address-space limit of 2 GiB, as batch schedulers set, a small picture is read by its
// size: nothing of the size of the read limit is asked for.
TEST_F(TitleToolFaults, ASmallPictureIsTitledUnderATwoGigabyteAddressSpaceLimit) {
    if (kSanitized)
        GTEST_SKIP() << "the sanitizers reserve terabytes of address space: the normal build runs this";
    TestPictures::SaveAs(TestPictures::Photo(640, 480), stPng, tImageParams{},
                         folder.path(QStringLiteral("small.png")));
    const Result r = run({QStringLiteral("-t"), QStringLiteral("x"), QStringLiteral("-o"),
                          QStringLiteral("o.png"), QStringLiteral("small.png")},
                         [] {
                             const rlimit limit{rlim_t(2) << 30, rlim_t(2) << 30};
                             ::setrlimit(RLIMIT_AS, &limit);
                         });
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(folder.path(QStringLiteral("o.png"))));
}

} // namespace

namespace {

// --settings names a plain file of a few kilobytes, or it is a usage error at once: a device would
// be read until memory ran out, a pipe would hold the program until a writer came.
TEST_F(TitleToolFaults, ASettingsFileThatIsNoPlainFileIsRefusedAtOnce) {
    TestPictures::SaveAs(TestPictures::Flat(40, 30), stPng, tImageParams{},
                         folder.path(QStringLiteral("p.png")));
    const QString pipe = folder.path(QStringLiteral("fifo.ini"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString big = folder.write(QStringLiteral("big.ini"), QByteArray((16 << 20) + 1, '\n'));
    const struct {
        QString path;
        const char* why;
    } cases[] = {{QStringLiteral("/dev/zero"), "not a regular file"},
                 {pipe, "not a regular file"},
                 {folder.path(), "not a regular file"},
                 {big, "larger than 16 MiB"}};
    for (const auto& c : cases) {
        const Result r = run({QStringLiteral("--settings"), c.path, QStringLiteral("-t"), QStringLiteral("x"),
                              QStringLiteral("-o"), QStringLiteral("o.png"), QStringLiteral("p.png")});
        EXPECT_EQ(r.code, 2) << c.path.toStdString();
        EXPECT_EQ(r.err, QStringLiteral("ornalis-title: %1: %2\n").arg(c.path, QLatin1String(c.why)));
        EXPECT_FALSE(QFileInfo::exists(folder.path(QStringLiteral("o.png"))));
    }
}

} // namespace

namespace {

// Run from cron or ssh (no runtime folder): standard error carries the program's lines alone.
TEST_F(TitleToolFaults, WithoutARuntimeFolderStandardErrorHasNothingFromQt) {
    TestPictures::SaveAs(TestPictures::Flat(40, 30), stPng, tImageParams{},
                         folder.path(QStringLiteral("p.png")));
    QProcess process;
    prepare(process, {QStringLiteral("-t"), QStringLiteral("x"), QStringLiteral("-o"),
                      QStringLiteral("o.png"), QStringLiteral("p.png")});
    QProcessEnvironment env = process.processEnvironment();
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    process.setProcessEnvironment(env);
    process.start();
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(QString::fromLocal8Bit(process.readAllStandardError()), QString());
}

} // namespace
