/*
 * Checks how the arguments of ornalis-title become a job, and how that job is laid over the user's
 * settings. ParseTitleCommandLine returns an error text and a job together, and an empty error
 * means the job can be used. ApplyTitleJob then takes a base set of settings and replaces what the
 * command line gave. The tests cover usage errors from a table, the accepted ways to write
 * options, every choice read in one go, and colour names.
 */
#include "app/TitleCommandLine.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Puts a program name in front, as the parser expects the full argument list with the name as its
// first entry. The tests then list only what a user would type after it.
tTitleJobParse parse(const QStringList& args) {
    return ParseTitleCommandLine(QStringList{QStringLiteral("ornalis-title")} + args);
}

// One wrong command line and a piece of the message it must give. The name becomes part of the
// test's name, so it has to be unique and made of letters, digits or underscores.
struct UsageCase {
    const char* name;
    QStringList args;
    // Compared without regard to case, and only as a part of the message, so the wording round it
    // may change. It should name the option or value at fault, or another error could satisfy the
    // row.
    const char* errorContains;
};

class UsageErrors : public ::testing::TestWithParam<UsageCase> {};

TEST_P(UsageErrors, AreReported) {
    // A command line wrongly accepted fails here too: its error is empty and contains none of the
    // fragments in the table.
    const tTitleJobParse result = parse(GetParam().args);
    EXPECT_TRUE(result.error.contains(QLatin1String(GetParam().errorContains), Qt::CaseInsensitive))
        << result.error.toStdString();
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, UsageErrors, ::testing::Values(
    UsageCase{"NoInput", {"-o", "x.png"}, "no input"},
    UsageCase{"NoOutput", {"a.jpg"}, "--output"},
    UsageCase{"BothOutputs", {"-o", "x.png", "-d", "out", "a.jpg"}, "--output"},
    UsageCase{"OutputWithTwoInputs", {"-o", "x.png", "a.jpg", "b.jpg"}, "exactly one"},
    UsageCase{"UnknownType", {"--type", "tiff", "-d", "o", "a.jpg"}, "tiff"},
    UsageCase{"TypeFromUnknownExtension", {"-o", "x.tif", "a.jpg"}, "--type"},
    // WebP is read, not written: no --type, and no output named for it.
    UsageCase{"AReadOnlyFormatIsNoType", {"--type", "webp", "-d", "o", "a.jpg"}, "(gif, jpeg, bmp or png)"},
    UsageCase{"TypeFromAReadOnlyFormatsExtension", {"-o", "x.webp", "a.jpg"}, "--type"},
    UsageCase{"AboveAndBelow", {"--above", "--below", "-o", "x.png", "a.jpg"}, "exclude"},
    UsageCase{"BadAlign", {"--align", "middle", "-o", "x.png", "a.jpg"}, "middle"},
    UsageCase{"BadColour", {"--color", "#12345", "-o", "x.png", "a.jpg"}, "--color"},
    UsageCase{"BadColourName", {"--background", "Orange", "-o", "x.png", "a.jpg"}, "--background"},
    UsageCase{"BorderTooWide", {"--border", "128", "-o", "x.png", "a.jpg"}, "--border"},
    UsageCase{"QualityTooHigh", {"--quality", "101", "-o", "x.jpg", "a.jpg"}, "--quality"},
    UsageCase{"LevelNotANumber", {"--png-level", "max", "-o", "x.png", "a.jpg"}, "--png-level"},
    UsageCase{"UnknownOption", {"--colour", "red", "-o", "x.png", "a.jpg"}, "colour"},
    UsageCase{"StandardOutputWithoutType", {"-o", "-", "a.jpg"}, "needs --type"},
    UsageCase{"StandardInputIntoAFolder", {"-d", "out", "-"}, "needs --output"},
    UsageCase{"OutputEndingInASlash", {"--type", "jpeg", "-o", "out/", "a.jpg"}, "is a folder"},
    UsageCase{"LongOptionWithOneDash", {"-quality=5", "-o", "x.png", "a.jpg"}, "unknown option"}
), [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// Options written as getopt users write them: a short option's value attached to it, short flags
// run together, a long option's value after "=", and "--" before an input that starts with "-".
TEST(TitleCommandLine, TakesOptionsTheGnuWay) {
    // An option that takes a value takes the next argument even if it starts with a dash: "-t",
    // "-x" gives the title "-x". "-title" is read as -t with "itle" attached, while "-quality=5"
    // in the table above is an unknown option. In "--title=Sea = sky" only the first equals sign
    // separates, so the title keeps the second.
    const struct {
        QStringList args;
        QString title, output;
        // Empty when the command line has no number of jobs, which is not the same as any number
        // given.
        std::optional<int> jobs;
        QStringList inputs;
    } cases[] = {
        {{"-j2", "-tSea", "-oout.png", "a.jpg"}, "Sea", "out.png", 2, {"a.jpg"}},
        {{"-hj2"}, {}, {}, {}, {}}, // -h then -j2: the help, whatever follows
        {{"--title=Sea = sky", "--output=out.png", "--jobs=3", "a.jpg"},
         "Sea = sky",
         "out.png",
         3,
         {"a.jpg"}},
        {{"-t", "-x", "-o", "out.png", "--", "-a.jpg"}, "-x", "out.png", {}, {"-a.jpg"}},
        {{"-title", "-o", "out.png", "a.jpg"}, "itle", "out.png", {}, {"a.jpg"}},
    };
    for (const auto& c : cases) {
        const tTitleJobParse result = parse(c.args);
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();
        // A row without inputs stands for a call for help. Its title, output and jobs are not
        // compared, so a new row that is no call for help needs at least one input.
        if (c.inputs.isEmpty()) {
            EXPECT_TRUE(result.job.help);
            continue;
        }
        EXPECT_EQ(result.job.title, c.title);
        EXPECT_EQ(result.job.output, c.output);
        EXPECT_EQ(result.job.jobs, c.jobs);
        EXPECT_EQ(result.job.inputs, c.inputs);
    }
}

// The name that would be written, the type's extension on it, is what may not be a folder.
TEST(TitleCommandLine, AnOutputThatWouldBeAFolderIsAUsageError) {
    QTemporaryDir dir;
    // A folder can bear a name that looks like a picture's, which is the case wanted here.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("album.jpg")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("photos")));
    const QString album = dir.filePath(QStringLiteral("album.jpg"));
    EXPECT_TRUE(parse({QStringLiteral("-o"), album, QStringLiteral("a.jpg")})
                    .error.contains(QStringLiteral("is a folder")));
    // album.png doesn't exist, but with the type jpeg the name to write is album.jpg, and that is
    // the folder made above.
    EXPECT_TRUE(parse({QStringLiteral("--type"), QStringLiteral("jpeg"), QStringLiteral("-o"),
                       dir.filePath(QStringLiteral("album.png")), QStringLiteral("a.jpg")})
                    .error.contains(QStringLiteral("is a folder")));
    // photos is a folder, but photos.jpg is what is written.
    EXPECT_EQ(parse({QStringLiteral("--type"), QStringLiteral("jpeg"), QStringLiteral("-o"),
                     dir.filePath(QStringLiteral("photos")), QStringLiteral("a.jpg")})
                  .error,
              QString());
}

TEST(TitleCommandLine, ReadsEveryChoice) {
    // Every value differs from its neighbours', so one stored in the wrong field shows up in the
    // checks below.
    const tTitleJobParse r =
        parse({"-o",          "out.PNG",        "-t",          "Sea & sky",    "--above", "--align",
               "right",       "--font",         "DejaVu Sans", "--size",       "20",      "--bold",
               "--strikeout", "--color",        "#0080FF",     "--background", "navy",    "--border",
               "0",           "--border-color", "Lime",        "--quality",    "90",      "--png-level",
               "6",           "--keep-date",    "--force",     "--quiet",      "in.jpg"});
    ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    const tTitleJob& j = r.job;
    EXPECT_EQ(j.inputs, QStringList{QStringLiteral("in.jpg")});
    EXPECT_EQ(j.output, QStringLiteral("out.PNG"));
    // The extension is matched without regard to case: out.PNG gives the same type as out.png
    // would.
    EXPECT_EQ(j.saveType, std::uint8_t(4)); // from the output's extension
    EXPECT_EQ(j.title, QStringLiteral("Sea & sky"));
    EXPECT_EQ(j.location, std::uint8_t(0));
    EXPECT_EQ(j.alignment, 1);
    EXPECT_EQ(j.quality, 90);
    EXPECT_EQ(j.pngLevel, 6);
    EXPECT_TRUE(j.keepDate && j.force && j.quiet);

    // Italic is set in the base and not on the command line, to show that style options add to the
    // settings' style.
    tTitleSettings base;
    base.Style.italic = true;
    const tTitleSettings s = ApplyTitleJob(j, base);
    EXPECT_EQ(s.Name, QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(s.Size, 20);
    EXPECT_EQ(s.Style, (tFontStyle{true, true, false, true})); // added to the settings' italic
    EXPECT_EQ(s.Color, 0xFF8000);                              // #0080FF with red in the low byte
    EXPECT_EQ(s.Background, 0x800000);                         // navy
    EXPECT_EQ(s.BorderColor, 0x00FF00);
    // Zero is a width that can be asked for, and must not be taken for an option left out.
    EXPECT_EQ(s.BorderSize, 0);
    EXPECT_EQ(s.Location, 0);
    EXPECT_EQ(s.Alignment, 1);
}

TEST(TitleCommandLine, WhatIsNotGivenComesFromTheSettings) {
    // Two inputs are fine with a folder as output, where -o takes exactly one. A folder has no
    // extension to tell the type either, so the type stays empty.
    const tTitleJobParse r = parse({"-d", "out", "a.jpg", "b.png"});
    ASSERT_TRUE(r.error.isEmpty());
    EXPECT_FALSE(r.job.saveType); // decided later: JPEG, the save dialog's first choice
    tTitleSettings base;
    base.Name = QStringLiteral("Liberation Sans");
    base.Style = {true, false, false, false};
    // With no look option given, the base has to come back unchanged in every field that is
    // compared.
    EXPECT_EQ(ApplyTitleJob(r.job, base), base);
    // Here --regular first clears the bold of the base and --italic is then added, so italic alone
    // remains. Without --regular the result would be bold and italic.
    const tTitleJobParse regular = parse({"--regular", "--italic", "-d", "out", "a.jpg"});
    EXPECT_EQ(ApplyTitleJob(regular.job, base).Style, (tFontStyle{false, true, false, false}));
}

// Neither inputs nor an output are given, which is an error for any other call, as the NoInput row
// shows. Asking for help must come before that check.
TEST(TitleCommandLine, HelpAndVersionNeedNothingElse) {
    EXPECT_TRUE(parse({"--help"}).job.help);
    EXPECT_TRUE(parse({"-h"}).job.help);
    EXPECT_TRUE(parse({"--version"}).job.version);
    EXPECT_TRUE(parse({"--help"}).error.isEmpty());
}

TEST(ColourNames, HexAndTheSixteenStandardColours) {
    // Colours are held with red in the low byte, so the hex digits come out in reverse order of
    // their pairs: #FF0000 becomes 0x0000FF.
    EXPECT_EQ(ParseColorName(QStringLiteral("#FF0000")), 0x0000FF);
    EXPECT_EQ(ParseColorName(QStringLiteral("#00ff00")), 0x00FF00);
    EXPECT_EQ(ParseColorName(QStringLiteral("fuchsia")), 0xFF00FF);
    // Maroon is red at half strength, 0x80 in the low byte. Names match in any mix of capitals and
    // small letters.
    EXPECT_EQ(ParseColorName(QStringLiteral("Maroon")), 0x000080);
    EXPECT_EQ(ParseColorName(QStringLiteral("WHITE")), 0xFFFFFF);
    // Anything else gives no colour at all, not black: hex digits need the leading #, each must be
    // a real hex digit, and a word must be one of the known names.
    EXPECT_FALSE(ParseColorName(QStringLiteral("FF0000")));
    EXPECT_FALSE(ParseColorName(QStringLiteral("#GG0000")));
    EXPECT_FALSE(ParseColorName(QStringLiteral("Custom...")));
}

} // namespace
