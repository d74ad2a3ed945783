/*
 * Checks how program settings travel between memory and an INI file, and which path that file
 * gets. The fixture gives each test a temporary folder and helpers to write, read and load
 * ornalis.ini there; the tests compare loaded fields or the exact bytes after a save. This covers
 * defaults, ranges, key order, refused writes and badly damaged files. The last two tests do
 * without the fixture: they point the XDG variables into a temporary folder and ask AppPaths where
 * settings and log belong.
 */
#include "settings/uData.h"

#include "common/AppPaths.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

using uData::tProgramSettings;
using uData::tSettingsFile;

// GoogleTest builds a new fixture object for each test, so no settings file is carried over from
// one test to the next.
class SettingsFile : public ::testing::Test {
protected:
    QString iniPath() const { return folder.path(QStringLiteral("ornalis.ini")); }
    void writeIni(const QByteArray& text) const { folder.write(QStringLiteral("ornalis.ini"), text); }
    QByteArray iniText() const { return folder.read(QStringLiteral("ornalis.ini")); }

    // Fills one object through both loaders, so a test sees the image parameters beside the rest.
    // Each call makes its own tSettingsFile, so nothing held by an earlier one can affect the
    // result. Class 1 is the default because it is the one under which a stored Language=1 is
    // kept.
    tProgramSettings load(std::uint8_t codePageClass = 1) const {
        const tSettingsFile file(iniPath());
        tProgramSettings s;
        file.LoadSettings(s, codePageClass);
        file.LoadImageParams(s);
        return s;
    }

    TempFolder folder;
};

TEST_F(SettingsFile, MissingFileGivesEveryDefaultAndStaysMissing) {
    const tSettingsFile file(iniPath());
    EXPECT_FALSE(file.existedAtStart());
    const tProgramSettings s = load();

    EXPECT_FALSE(s.Language);
    EXPECT_TRUE(s.Show);
    EXPECT_EQ(s.Title.Name, QStringLiteral("Times New Roman"));
    EXPECT_EQ(s.Title.Size, 11);
    EXPECT_EQ(s.Title.Style, tFontStyle{});
    EXPECT_EQ(s.Title.Color, 0);
    EXPECT_EQ(s.Title.Alignment, 2);
    EXPECT_EQ(s.Title.Location, 1);
    EXPECT_EQ(s.Title.Background, 16777215);
    EXPECT_EQ(s.Title.BorderColor, 16777215);
    EXPECT_EQ(s.Title.BorderSize, 5);
    EXPECT_EQ(s.ImageParams.JPG_Quality, 10);
    EXPECT_EQ(s.ImageParams.PNG_Level, 0);
    EXPECT_TRUE(s.ImageParams.PNG_Color);
    EXPECT_TRUE(s.ImageParams.GIF_Color);
    EXPECT_FALSE(s.ImageParams.Original);
    EXPECT_FALSE(s.ImageParamsSaved);
    EXPECT_FALSE(file.LoadLanguageSetting(1));
    // Stands last so that it covers all the reads above: none of them may create the file as a
    // side effect.
    EXPECT_FALSE(QFileInfo::exists(iniPath()));
}

TEST_F(SettingsFile, FirstWriteCreatesFileWithOnlyLanguage) {
    const tSettingsFile file(iniPath());
    // Language is false in a default object and is written as 0. The object's other defaults must
    // not get into the file.
    file.SaveLanguageSetting(tProgramSettings{});
    EXPECT_EQ(iniText(), "[Parameters]\nLanguage=0\n");
    EXPECT_FALSE(file.existedAtStart()); // fixed when the file was first looked at
    EXPECT_TRUE(tSettingsFile(iniPath()).existedAtStart());
}

TEST_F(SettingsFile, ReadsEveryKeyWithTheValueRules) {
    // The section names differ in case from those the program writes, and the numbers use three
    // notations: $FF and 0x0000FF are both 255, and 0x10 is 16.
    writeIni("[parameters]\nlanguage=1\nShow=0\n"
             "[TEXT]\nAlignment=0\nBackground=$FF\nColor=0x0000FF\nLocation=7\nName=DejaVu Sans\nSize=20\n"
             "Style=1010\n"
             "[Border]\nColor=128\nSize=0x10\n");
    const tProgramSettings s = load(1);
    EXPECT_TRUE(s.Language);
    EXPECT_FALSE(s.Show);
    EXPECT_EQ(s.Title.Alignment, 0);
    EXPECT_EQ(s.Title.Background, 255);
    EXPECT_EQ(s.Title.Color, 255);
    EXPECT_EQ(s.Title.Location, 1); // any value but 0 is below
    EXPECT_EQ(s.Title.Name, QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(s.Title.Size, 20);
    EXPECT_EQ(s.Title.Style, (tFontStyle{true, false, true, false}));
    EXPECT_EQ(s.Title.BorderColor, 128);
    EXPECT_EQ(s.Title.BorderSize, 16);
}

TEST_F(SettingsFile, UnreadableValuesGiveTheirDefaults) {
    // The length has to be given: the first byte is zero, and without it the array would come out
    // empty.
    const QByteArray garbage = QByteArray("\x00\xff\xfe", 3);
    // 1e3 is no integer notation here and is not read as 1, and 99999999999 does not fit into 32
    // bits. Both give the default, as plain words do.
    writeIni("[Parameters]\nLanguage=yes\nShow=" + garbage +
             "\n[Text]\nAlignment=left\nLocation=\nSize=big\n"
             "Style=abc\nColor=1e3\n[Border]\nSize=99999999999\n");
    const tProgramSettings s = load(1);
    // Taking the defaults from a new object keeps this test valid when one changes; the numbers
    // themselves are pinned in MissingFileGivesEveryDefaultAndStaysMissing.
    const tTitleSettings d;
    EXPECT_FALSE(s.Language);
    EXPECT_TRUE(s.Show);
    EXPECT_EQ(s.Title.Alignment, d.Alignment);
    EXPECT_EQ(s.Title.Location, d.Location);
    EXPECT_EQ(s.Title.Size, d.Size);
    EXPECT_EQ(s.Title.Style, tFontStyle{});
    EXPECT_EQ(s.Title.Color, d.Color);
    EXPECT_EQ(s.Title.BorderSize, d.BorderSize);
}

TEST_F(SettingsFile, SizesAreHeldToWhatTheDialogsOfferWhenRead) {
    // Font sizes are held to 1 to 1000 and border sizes to 0 to 127. A number outside goes to the
    // nearer end, unlike text that is no number, which gives the default. 0x80000000 wraps to
    // -2147483648 and so ends at 0, while $3E8 is 1000 and $7F is 127, both just within range.
    const struct {
        const char* fontSize;
        const char* borderSize;
        std::int32_t font, border;
    } cases[] = {{"20000", "2147483647", 1000, 127},  {"1000", "127", 1000, 127}, {"0", "-1", 1, 0},
                 {"-2147483648", "0x80000000", 1, 0}, {"1", "0", 1, 0},           {"$3E8", "$7F", 1000, 127}};
    for (const auto& c : cases) {
        writeIni(QByteArray("[Text]\nSize=") + c.fontSize + "\n[Border]\nSize=" + c.borderSize + "\n");
        const tProgramSettings s = load();
        EXPECT_EQ(s.Title.Size, c.font) << c.fontSize;
        EXPECT_EQ(s.Title.BorderSize, c.border) << c.borderSize;
    }
}

TEST_F(SettingsFile, ASettingsPathThatIsNoPlainFileGivesTheDefaultsAndRefusesWrites) {
    // A pipe would hold every read until a writer came; a device might never end.
    const QString pipe = folder.path(QStringLiteral("fifo.ini"));
    // Without the pipe the path would just be a missing file, and the case would no longer test
    // what it is meant to.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    for (const QString& path : {pipe, QStringLiteral("/dev/zero")}) {
        const tSettingsFile file(path);
        tProgramSettings s;
        // Set away from the default, so that true after the load shows that the field was assigned
        // and not merely left alone.
        s.Show = false;
        file.LoadSettings(s, 1);
        EXPECT_TRUE(s.Show) << path.toStdString(); // the default
        EXPECT_FALSE(file.LoadLanguageSetting(1));
        EXPECT_THROW(file.SaveShowSetting(s), uData::SettingsWriteError) << path.toStdString();
    }
    EXPECT_EQ(QFileInfo(pipe).isFile(), false); // still the pipe: nothing was put in its place
}

TEST_F(SettingsFile, LocationZeroIsAbove) {
    writeIni("[Text]\nLocation=0\n");
    EXPECT_EQ(load().Title.Location, 0);
}

TEST_F(SettingsFile, RussianIsKeptOnlyOnACyrillicSystemAndTheFileIsNotCorrected) {
    const QByteArray text = "[Parameters]\nLanguage=1\n";
    writeIni(text);
    // Only class 1 keeps the stored Russian. Under 0 and 2 the field becomes false in memory,
    // while the file must still say 1 at the end.
    EXPECT_TRUE(load(1).Language);
    EXPECT_FALSE(load(0).Language);
    EXPECT_FALSE(load(2).Language);
    // The language read alone, before the splash shows, follows the same rule.
    const tSettingsFile file(iniPath());
    EXPECT_TRUE(file.LoadLanguageSetting(1));
    EXPECT_FALSE(file.LoadLanguageSetting(0));
    EXPECT_FALSE(file.LoadLanguageSetting(2));
    EXPECT_EQ(iniText(), text);
    writeIni("[Parameters]\nLanguage=0\n");
    // The same object gave true for class 1 before the file changed, so the language is read from
    // the file on each call. Class 1 only permits Russian, it does not choose it.
    EXPECT_FALSE(file.LoadLanguageSetting(1));
}

struct ImageParamsCase {
    const char* name;
    QByteArray section;
    int quality;
    int level;
    bool savedBefore;
};

// The fixture already derives from ::testing::Test, so the parameters come through
// WithParamInterface. TestWithParam would bring in that base a second time.
class ImageParamsRules : public SettingsFile, public ::testing::WithParamInterface<ImageParamsCase> {};

// JPG_Quality doubles as the mark of an earlier save: when it is missing, unreadable or -1,
// ImageParamsSaved stays false, even if other keys are there and are read. Other values out of
// range, such as 101 or -5, become 10 but count as saved. A PNG_Level outside 0 to 9 becomes 0, so
// 10 does not turn into 9.
TEST_P(ImageParamsRules, RangeAndSavedBeforeFlag) {
    writeIni("[Image Params]\n" + GetParam().section);
    const tProgramSettings s = load();
    EXPECT_EQ(s.ImageParams.JPG_Quality, GetParam().quality);
    EXPECT_EQ(s.ImageParams.PNG_Level, GetParam().level);
    EXPECT_EQ(s.ImageParamsSaved, GetParam().savedBefore);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, ImageParamsRules, ::testing::Values(
    ImageParamsCase{"QualityAbove100", "JPG_Quality=101\nPNG_Level=3\n", 10, 3, true},
    ImageParamsCase{"QualityNegative", "JPG_Quality=-5\n", 10, 0, true},
    ImageParamsCase{"QualityZeroKept", "JPG_Quality=0\n", 0, 0, true},
    ImageParamsCase{"QualityHex", "JPG_Quality=0x32\n", 50, 0, true},
    ImageParamsCase{"Quality100Kept", "JPG_Quality=100\nPNG_Level=9\n", 100, 9, true},
    ImageParamsCase{"LevelTenIsZero", "JPG_Quality=80\nPNG_Level=10\n", 80, 0, true},
    ImageParamsCase{"LevelNegativeIsZero", "JPG_Quality=80\nPNG_Level=-1\n", 80, 0, true},
    ImageParamsCase{"MinusOneMeansNeverSaved", "JPG_Quality=-1\n", 10, 0, false},
    ImageParamsCase{"UnreadableQualityNeverSaved", "JPG_Quality=high\n", 10, 0, false},
    ImageParamsCase{"WithoutQualityNeverSaved", "Original=1\nGIF_Color=0\nPNG_Level=4\nPNG_Color=0\n", 10, 4, false}
), [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(SettingsFile, ImageParamsBooleansRead) {
    // The three switches are each the opposite of their default, so a key that was not read would
    // show.
    writeIni("[Image Params]\nOriginal=1\nGIF_Color=0\nPNG_Color=0\nJPG_Quality=90\n");
    const tProgramSettings s = load();
    EXPECT_TRUE(s.ImageParams.Original);
    EXPECT_FALSE(s.ImageParams.GIF_Color);
    EXPECT_FALSE(s.ImageParams.PNG_Color);
}

TEST_F(SettingsFile, EachSaveWritesExactlyItsKeysInItsOrder) {
    const tSettingsFile file(iniPath());
    tProgramSettings s;
    s.Language = true;
    s.Show = false;
    // The values go by position: after the style come text colour 255, alignment 0, location 0,
    // background 65280, border colour 128 and border size 7. A field moved or inserted in the
    // struct shifts them.
    s.Title = {QStringLiteral("Liberation Serif"), 14, {true, true, false, false}, 255, 0, 0, 65280, 128, 7};
    // Here the PNG level 6 comes first, then the JPG quality 90, PNG colour, GIF colour and
    // Original. The file lists the same values in another order, beginning with Original.
    s.ImageParams = {6, 90, false, true, true};

    // The saves build on one another in the same file. New keys join the end of their section and
    // new sections the end of the file, so the order of these calls decides the expected text:
    // Show precedes Language because it is saved first.
    file.SaveFontSettings(s);
    EXPECT_EQ(iniText(), "[Text]\nColor=255\nName=Liberation Serif\nSize=14\nStyle=1100\n");
    file.SaveAlignmentSettings(s);
    EXPECT_EQ(iniText(),
              "[Text]\nColor=255\nName=Liberation Serif\nSize=14\nStyle=1100\nAlignment=0\nLocation=0\n");
    file.SaveBackgroundSetting(s);
    file.SaveBorderSettings(s);
    file.SaveShowSetting(s);
    file.SaveLanguageSetting(s);
    file.SaveImageParams(s);
    // The save changes the object it is given by raising this flag. When the write fails the flag
    // stays down, as RefusedWriteRaisesUnableToWriteAndLeavesMemoryChanged checks.
    EXPECT_TRUE(s.ImageParamsSaved);
    EXPECT_EQ(iniText(),
              "[Text]\nColor=255\nName=Liberation Serif\nSize=14\nStyle=1100\nAlignment=0\nLocation=0\n"
              "Background=65280\n"
              "[Border]\nColor=128\nSize=7\n"
              "[Parameters]\nShow=0\nLanguage=1\n"
              "[Image Params]\nOriginal=1\nGIF_Color=1\nJPG_Quality=90\nPNG_Level=6\nPNG_Color=0\n");

    // And everything comes back.
    const tProgramSettings back = load(1);
    // The load uses class 1 because under 0 or 2 the saved Language=1 would come back as false.
    EXPECT_EQ(back, s);
}

TEST_F(SettingsFile, TitleSettingsWriteTheWholeTextSectionAndNoBorder) {
    const tSettingsFile file(iniPath());
    tProgramSettings s;
    // Differs from the default 5, so a border written by mistake would be plain to see as 99.
    s.Title.BorderSize = 99;
    file.SaveTitleSettings(s);
    EXPECT_EQ(iniText(), "[Text]\nBackground=16777215\nColor=0\nName=Times New Roman\nSize=11\nStyle=0\n"
                         "Alignment=2\nLocation=1\n");
}

TEST_F(SettingsFile, ChangingAlignmentLeavesEveryOtherLineByteForByte) {
    // Combines CR LF ends, keys in odd case, blanks around a value, a junk line and a last line
    // without an end. Only the digits after ALIGNMENT= and location= may differ afterwards.
    const QByteArray before =
        "; my notes\r\n[Parameters]\r\nLanguage=0\r\n\r\n[text]\r\nname = Arial \r\n"
        "ALIGNMENT=2\r\nlocation=1\r\njunk line without equals\r\n\r\n[Border]\r\nSize=3";
    writeIni(before);
    tSettingsFile file(iniPath());
    tProgramSettings s;
    // SaveAlignmentSettings writes the location too, so both are changed to show that each lands
    // on its existing line and no second key is added.
    s.Title.Alignment = 1;
    s.Title.Location = 0;
    file.SaveAlignmentSettings(s);
    EXPECT_EQ(iniText(), "; my notes\r\n[Parameters]\r\nLanguage=0\r\n\r\n[text]\r\nname = Arial \r\n"
                         "ALIGNMENT=1\r\nlocation=0\r\njunk line without equals\r\n\r\n[Border]\r\nSize=3");
}

TEST_F(SettingsFile, ReadingNeverChangesTheFile) {
    // Both values are ones that loading corrects in memory: a quality of 500 becomes 10, and 12345
    // decodes to a style whose own code is 1111. A loader that wrote its corrections back would
    // show here.
    const QByteArray text = "[Text]\nStyle=12345\n[Image Params]\nJPG_Quality=500\n";
    writeIni(text);
    // Rewriting the same bytes would leave the text equal, so the modification time is compared as
    // well.
    const QDateTime before = QFileInfo(iniPath()).lastModified();
    load(0);
    EXPECT_EQ(iniText(), text);
    EXPECT_EQ(QFileInfo(iniPath()).lastModified(), before);
}

TEST_F(SettingsFile, RefusedWriteRaisesUnableToWriteAndLeavesMemoryChanged) {
    // A folder that is really a file refuses every write, whoever runs the test.
    const QString blocker = folder.write(QStringLiteral("not-a-folder"), "x");
    const QString path = blocker + QStringLiteral("/ornalis.ini");
    const tSettingsFile file(path);
    tProgramSettings s;
    // Caught by hand and not with EXPECT_THROW, because the message has to be checked too: it must
    // name the full path.
    try {
        file.SaveImageParams(s);
        FAIL() << "the write was not refused";
    } catch (const uData::SettingsWriteError& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Unable to write to ") + path);
    }
    EXPECT_FALSE(s.ImageParamsSaved); // the steps after the write did not run
}

TEST_F(SettingsFile, WriteReplacesTheFileWholeWithoutLeavingTemporaries) {
    writeIni("[Parameters]\nLanguage=0\n");
    tSettingsFile file(iniPath());
    tProgramSettings s;
    s.Show = false;
    file.SaveShowSetting(s);
    // Hidden entries are listed as well, since a leftover temporary file might begin with a dot.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("ornalis.ini")});
    EXPECT_EQ(iniText(), "[Parameters]\nLanguage=0\nShow=0\n");
}

// Settings files that have suffered: reading never fails, a write changes only its key's line
// or is refused as a whole.
struct Torture {
    const char* name;
    // A function instead of ready bytes, so that the texts, some of them megabytes long, are built
    // only when their case runs.
    std::function<QByteArray()> text; // the file's bytes; none: a folder stands at its place
    bool readOnly;
};

class TorturedSettingsFile : public SettingsFile, public ::testing::WithParamInterface<Torture> {};

TEST_P(TorturedSettingsFile, ReadsWhatItCanAndWritesOnlyItsLineOrNothing) {
    const Torture& t = GetParam();
    const QByteArray before = t.text ? t.text() : QByteArray();
    // An empty std::function tests as false, which is how the nullptr case asks for a folder.
    if (t.text) {
        writeIni(before);
    } else {
        ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("ornalis.ini")));
    }
    if (t.readOnly) {
        // Comes after the text is written, as the file refuses writes from here on. The folder
        // itself stays writable, so renaming a new file over this one could succeed unless the
        // file's own permissions are respected.
        ASSERT_TRUE(QFile::setPermissions(iniPath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    }

    const tProgramSettings s = load();
    if (t.text) {
        EXPECT_EQ(s.Title.Size, 14) << "the value after the damage is read";
        EXPECT_EQ(s.Title.Name, QStringLiteral("Liberation Serif"));
    } else {
        EXPECT_EQ(s.Title.Size, tProgramSettings{}.Title.Size); // the defaults
    }

    // Starts from what was loaded and changes only Show, which is 1 in the files, so the save has
    // exactly one value to replace.
    tProgramSettings changed = s;
    changed.Show = false;
    const tSettingsFile file(iniPath());
    if (!t.text || t.readOnly) {
        EXPECT_THROW(file.SaveShowSetting(changed), uData::SettingsWriteError);
        // Holds for both refusals: the folder must still be a folder, and the read-only file must
        // not have become one.
        EXPECT_EQ(QFileInfo(iniPath()).isDir(), !t.text);
        if (t.text) {
            EXPECT_EQ(iniText(), before);
        }
    } else {
        file.SaveShowSetting(changed);
        QByteArray expected = before;
        // replace changes each match it finds, so the expected text is right only if the line
        // occurs once and the junk does not contain it by chance.
        ASSERT_EQ(expected.count("\nShow=1\n"), 1);
        expected.replace("\nShow=1\n", "\nShow=0\n");
        EXPECT_EQ(iniText(), expected); // one byte differs; every other line as it was
    }
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("ornalis.ini")});
}

// Builds count lines of junk, the same on each run because state starts from a fixed number and
// unsigned arithmetic wraps. The first line has 45 junk bytes, as 12345 % 60 is 45.
QByteArray junkLines(int count) {
    QByteArray text;
    std::uint32_t state = 12345;
    for (int i = 0; i < count; ++i) {
        const int length = int(state % 60);
        for (int j = 0; j < length; ++j) {
            state = state * 1103515245u + 12345u;
            // Takes bits 16 to 23, because the lowest bits of such a generator repeat after a few
            // steps.
            const char c = char((state >> 16) & 0xff);
            // A line feed would cut the line short, so it becomes a blank too. A carriage return
            // may stay, since inside a line it does not end it.
            text += c == '\n' || c == '[' ? ' ' : c; // junk, but no section of its own
        }
        text += i % 3 ? "\n" : "\r\n";
    }
    return text;
}

// At namespace scope, so the lambdas below can use it without a capture. It ends with a line feed,
// which lets the text after it start on a line of its own.
const QByteArray kKeys = "[Text]\nSize=14\nName=Liberation Serif\n";

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, TorturedSettingsFile, ::testing::Values(
    Torture{"HundredThousandJunkLines", [] {
        return junkLines(50000) + kKeys + junkLines(50000) + "\n[Parameters]\nShow=1\n" + junkLines(10);
    }, false},
    Torture{"AKeyOfAMegabyte", [] {
        // 1 << 20 is 1048576 bytes, used once as a key and once as a line without an equals sign.
        // The wanted keys stand after each, so both have to be passed to reach them.
        return "[Text]\n" + QByteArray(1 << 20, 'k') + "=1\nSize=14\nName=Liberation Serif\n"
               "\n[Parameters]\n" + QByteArray(1 << 20, 'v') + "\nShow=1\n";
    }, false},
    Torture{"ReadOnly", [] { return kKeys + "\n[Parameters]\nShow=1\n"; }, true},
    Torture{"ReplacedByAFolder", nullptr, false}
), [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(SettingsLocation, BesideTheExecutableOrInTheUsersConfigFolder) {
    TempFolder folder;
    EXPECT_EQ(AppPaths::withExtension(QStringLiteral("/opt/o/ornalis"), QStringLiteral(".ini")),
              QStringLiteral("/opt/o/ornalis.ini"));
    // Only a suffix in the file name is replaced: the dot in the folder o.d stays, and a name
    // without a suffix, as above, has the new one added.
    EXPECT_EQ(AppPaths::withExtension(QStringLiteral("/opt/o.d/X.exe"), QStringLiteral(".log")),
              QStringLiteral("/opt/o.d/X.log"));
    // The executable is not created, so the choice cannot depend on its being there; its folder
    // exists and can be written to.
    EXPECT_EQ(AppPaths::settingsPath(folder.path(QStringLiteral("ornalis"))),
              folder.path(QStringLiteral("ornalis.ini")));

    // The variables hold for the whole process. They point into the temporary folder so that the
    // fallback paths do not lead to the user's own files, and they are unset at the end.
    qputenv("XDG_CONFIG_HOME", folder.path(QStringLiteral("cfg")).toUtf8());
    qputenv("XDG_STATE_HOME", folder.path(QStringLiteral("state")).toUtf8());
    // The folder does not exist, so nothing can be kept beside the executable. Settings then go
    // under the config folder and the log under the state folder.
    const QString missing = folder.path(QStringLiteral("no/such/folder/ornalis"));
    EXPECT_EQ(AppPaths::settingsPath(missing), folder.path(QStringLiteral("cfg/ornalis/ornalis.ini")));
    EXPECT_EQ(AppPaths::logPath(missing), folder.path(QStringLiteral("state/ornalis/ornalis.log")));

    // The first write makes the folder it needs.
    uData::tSettingsFile(AppPaths::settingsPath(missing)).SaveLanguageSetting({});
    EXPECT_TRUE(QFileInfo::exists(folder.path(QStringLiteral("cfg/ornalis/ornalis.ini"))));
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_STATE_HOME");
}

TEST(SettingsLocation, AnInstalledProgramNeverWritesBesideItsExecutable) {
    TempFolder folder;
    qputenv("XDG_CONFIG_HOME", folder.path(QStringLiteral("cfg")).toUtf8());
    qputenv("XDG_STATE_HOME", folder.path(QStringLiteral("state")).toUtf8());
    ASSERT_TRUE(QDir().mkpath(folder.path(QStringLiteral("bin"))));
    const QString executable = folder.path(QStringLiteral("bin/ornalis"));
    // The folder has to be writable, or the later move to the config folder could come from a lack
    // of permission and not from the program being installed.
    ASSERT_TRUE(AppPaths::folderWritable(folder.path(QStringLiteral("bin"))));

    // A copy in a folder of its own keeps its files there.
    EXPECT_FALSE(AppPaths::installedExecutable(executable));
    EXPECT_EQ(AppPaths::settingsPath(executable), folder.path(QStringLiteral("bin/ornalis.ini")));

    // Installed into a prefix: its desktop entry where the install rules put it, seen from bin.
    const QString entry = QDir::cleanPath(folder.path(QStringLiteral("bin")) +
                                          QStringLiteral("/" ORNALIS_INSTALLED_DESKTOP_ENTRY));
    // The entry's path is given relative to bin, and cleanPath resolves it as text. This check
    // stops the test before it creates anything outside the temporary folder.
    ASSERT_TRUE(entry.startsWith(folder.path())) << entry.toStdString();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(entry).absolutePath()));
    // folder.write takes a name relative to the temporary folder, so the absolute path is turned
    // back into one.
    folder.write(QDir(folder.path()).relativeFilePath(entry), "[Desktop Entry]\n");
    // The same call gave false a moment ago, and only the desktop entry has been added since. The
    // answer must therefore be worked out anew and not remembered.
    EXPECT_TRUE(AppPaths::installedExecutable(executable));
    EXPECT_EQ(AppPaths::settingsPath(executable), folder.path(QStringLiteral("cfg/ornalis/ornalis.ini")));
    EXPECT_EQ(AppPaths::logPath(executable), folder.path(QStringLiteral("state/ornalis/ornalis.log")));

    // Under /usr, whoever runs it: root could write to /usr/bin.
    for (const char* path :
         {"/usr/bin/ornalis", "/usr/local/bin/ornalis", "/bin/ornalis", "/usr/games/ornalis"}) {
        // The test creates nothing at these places, so the path alone has to decide.
        EXPECT_TRUE(AppPaths::installedExecutable(QString::fromLatin1(path))) << path;
        EXPECT_EQ(AppPaths::settingsPath(QString::fromLatin1(path)),
                  folder.path(QStringLiteral("cfg/ornalis/ornalis.ini")))
            << path;
    }
    // Only the program folders themselves count, not a name that begins the same.
    EXPECT_FALSE(AppPaths::installedExecutable(QStringLiteral("/usrlocal/ornalis")));
    // A build tree or a copy of its own under /usr is no installed program.
    for (const char* path :
         {"/usr/src/app/build/src/ornalis", "/usr/local/ornalis/ornalis", "/usr/bin/sub/ornalis"})
        EXPECT_FALSE(AppPaths::installedExecutable(QString::fromLatin1(path))) << path;
    EXPECT_FALSE(AppPaths::installedExecutable(QStringLiteral("/binaries/ornalis")));
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_STATE_HOME");
}

} // namespace
