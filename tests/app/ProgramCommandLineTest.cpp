/*
 * Checks how a program's argument list turns into a file to open, a help or version request, or a
 * usage error. Each parsing test sends its arguments through one helper and reads the fields of
 * the returned value, so no window or picture file is needed. The last test covers the version and
 * help texts.
 */
#include "app/ProgramCommandLine.h"

#include <gtest/gtest.h>

namespace {

// Puts the program name first, as in a real argument list, so parse({}) hands over one element,
// not none.
tProgramCommandLine parse(const QStringList& args) {
    return ParseProgramCommandLine(QStringList{QStringLiteral("ornalis")} + args);
}

TEST(ProgramCommandLine, NothingOrOnePictureToOpen) {
    const tProgramCommandLine none = parse({});
    EXPECT_TRUE(none.file.isEmpty());
    EXPECT_TRUE(none.error.isEmpty());
    EXPECT_FALSE(none.help || none.version);

    const tProgramCommandLine one = parse({QStringLiteral("/home/u/Pictures/a b.png")});
    EXPECT_EQ(one.file, QStringLiteral("/home/u/Pictures/a b.png"));
    EXPECT_TRUE(one.error.isEmpty());
}

TEST(ProgramCommandLine, AfterTwoDashesEverythingIsTheFile) {
    EXPECT_EQ(parse({QStringLiteral("--"), QStringLiteral("-draft-.png")}).file,
              QStringLiteral("-draft-.png"));
    // The same word without the two dashes asks for help, as the next test expects.
    const tProgramCommandLine help = parse({QStringLiteral("--"), QStringLiteral("--help")});
    EXPECT_FALSE(help.help);
    EXPECT_EQ(help.file, QStringLiteral("--help"));
}

TEST(ProgramCommandLine, HelpAndVersionWinOverAnythingElse) {
    EXPECT_TRUE(parse({QStringLiteral("--help")}).help);
    EXPECT_TRUE(parse({QStringLiteral("-h")}).help);
    EXPECT_TRUE(parse({QStringLiteral("--version")}).version);
    // Before the application object has taken Qt's options out, they look unknown: no matter.
    const tProgramCommandLine raw =
        parse({QStringLiteral("-platform"), QStringLiteral("xcb"), QStringLiteral("--version")});
    EXPECT_TRUE(raw.version);
    EXPECT_TRUE(raw.error.isEmpty());
    // Two pictures alone are an error, so the parser must not settle on that before reading the
    // last argument.
    EXPECT_TRUE(parse({QStringLiteral("a.png"), QStringLiteral("b.png"), QStringLiteral("--help")}).help);
}

TEST(ProgramCommandLine, UnknownOptionsAndASecondPictureAreUsageErrors) {
    const tProgramCommandLine unknown = parse({QStringLiteral("--verison"), QStringLiteral("a.png")});
    EXPECT_TRUE(unknown.error.contains(QStringLiteral("--verison"))) << unknown.error.toStdString();
    // A usage error leaves no file to open, even with a good name after the bad option.
    EXPECT_TRUE(unknown.file.isEmpty());

    const tProgramCommandLine two = parse({QStringLiteral("a.png"), QStringLiteral("b.png")});
    EXPECT_FALSE(two.error.isEmpty());
    EXPECT_TRUE(two.file.isEmpty());
}

TEST(ProgramCommandLine, TheVersionLineCarriesTheProjectsVersion) {
    // ORNALIS_VERSION must expand to a string literal, as QStringLiteral accepts nothing else.
    EXPECT_EQ(ProgramVersionLine(), QStringLiteral("ornalis ") + QStringLiteral(ORNALIS_VERSION));
    EXPECT_TRUE(ProgramHelp().startsWith(QStringLiteral("Usage: ornalis ")));
}

} // namespace
