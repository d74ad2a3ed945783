/*
 * Checks small helpers that stand apart from each other: folders chosen by a kind number, the
 * error box caption, the sorting of paths for the properties window, and sounds. Most tests
 * compare a returned value with a fixed one; the path test needs a real file and folder, which
 * TempFolder provides. The embedded sounds are read from the Qt resources and their headers
 * checked field by field, once per WaveCase.
 */
#include "common/ErrorBox.h"
#include "common/FileProperties.h"
#include "common/Sound.h"
#include "common/SystemFolder.h"

#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>

namespace {

using TavoUnit::tPropertiesTarget;

TEST(SystemFolder, TemporaryFolderEndsInExactlyOneSeparator) {
    const QString withSeparator = TavoUnit::SystemFolder(4, true);
    EXPECT_TRUE(withSeparator.endsWith(QLatin1Char('/')));
    EXPECT_FALSE(withSeparator.endsWith(QStringLiteral("//")));
    EXPECT_EQ(withSeparator, TavoUnit::SystemFolder(4, false)); // it always ends in one
    // Compared in canonical form, since the two may differ by the ending separator or a symbolic
    // link and still name one folder.
    EXPECT_EQ(QDir(withSeparator).canonicalPath(), QDir(QDir::tempPath()).canonicalPath());
}

TEST(SystemFolder, CurrentFolderAndTheSeparatorRule) {
    EXPECT_EQ(TavoUnit::SystemFolder(0, false), QDir::currentPath());
    // Kind 6 shows what the flag does: false leaves the bare path, true adds one separator.
    EXPECT_EQ(TavoUnit::SystemFolder(6, false), QStringLiteral("/usr/share/fonts"));
    EXPECT_EQ(TavoUnit::SystemFolder(6, true), QStringLiteral("/usr/share/fonts/"));
    for (std::uint8_t kind = 0; kind <= 6; ++kind) {
        const QString folder = TavoUnit::SystemFolder(kind, true);
        // The kind is printed as an int because a std::uint8_t would go to the stream as a
        // character.
        EXPECT_TRUE(QDir::isAbsolutePath(folder)) << int(kind);
        EXPECT_TRUE(folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QStringLiteral("//"))) << int(kind);
    }
}

TEST(ErrorBox, CaptionStartsWithABlank) {
    EXPECT_EQ(TavoUnit::ErrorBoxCaption(QStringLiteral("Ornalis")), QStringLiteral(" Ornalis"));
    // An empty program name is replaced by "Error", and the leading blank stays.
    EXPECT_EQ(TavoUnit::ErrorBoxCaption(QString()), QStringLiteral(" Error"));
}

TEST(FileProperties, WhatAPathNames) {
    TempFolder folder;
    const QString file = folder.write(QStringLiteral("a.png"), "x");
    const QString dir = folder.path();
    EXPECT_EQ(TavoUnit::CheckPropertiesTarget(QStringLiteral("   ")), tPropertiesTarget::FileNotFound);
    EXPECT_EQ(TavoUnit::CheckPropertiesTarget(QString()), tPropertiesTarget::FileNotFound);
    EXPECT_EQ(TavoUnit::CheckPropertiesTarget(file), tPropertiesTarget::File);
    // The ending separator decides what is looked for: "a.png/" asks for a folder, so the existing
    // file does not help and the answer is PathNotFound.
    EXPECT_EQ(TavoUnit::CheckPropertiesTarget(file + QLatin1Char('/')), tPropertiesTarget::PathNotFound);
    EXPECT_EQ(TavoUnit::CheckPropertiesTarget(dir + QLatin1Char('/')), tPropertiesTarget::Folder);
    // The same folder without its separator is taken for a file, and there is no such file.
    EXPECT_EQ(TavoUnit::CheckPropertiesTarget(dir), tPropertiesTarget::FileNotFound);
    EXPECT_EQ(TavoUnit::CheckPropertiesTarget(dir + QStringLiteral("/missing/")),
              tPropertiesTarget::PathNotFound);
    EXPECT_EQ(TavoUnit::CheckPropertiesTarget(dir + QStringLiteral("/missing.png")),
              tPropertiesTarget::FileNotFound);
}

TEST(Sounds, UnknownNamesAreSilentAndFalse) {
    EXPECT_FALSE(TavoUnit::PlayResourceSound(QStringLiteral("NoSuchSound")));
    EXPECT_FALSE(TavoUnit::PlayResourceSound(QString()));
}

TEST(Sounds, BeepKindsUseTheDesktopSoundTheme) {
    // BeepEventId gives a C string, so the characters are compared, not the pointers.
    EXPECT_STREQ(TavoUnit::BeepEventId(0), "bell");
    EXPECT_STREQ(TavoUnit::BeepEventId(1), "dialog-information");
    EXPECT_STREQ(TavoUnit::BeepEventId(2), "dialog-warning");
    EXPECT_STREQ(TavoUnit::BeepEventId(3), "dialog-error");
    EXPECT_STREQ(TavoUnit::BeepEventId(4), "dialog-question");
    EXPECT_STREQ(TavoUnit::BeepEventId(5), "bell-window-system");
}

// What one sound must be like. The resource is the bare name, to which the test adds ":/sounds/"
// and ".wav"; the length in seconds is matched to within 0.05.
struct WaveCase {
    const char* resource;
    int rate;
    int bits;
    double seconds;
};

class EmbeddedSounds : public ::testing::TestWithParam<WaveCase> {};

// Each sound is a real RIFF WAVE file, mono PCM at its rate and about its length.
TEST_P(EmbeddedSounds, AreMonoPcmWaveAtTheirRateAndLength) {
    QFile file(QStringLiteral(":/sounds/%1.wav").arg(QLatin1String(GetParam().resource)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray wav = file.readAll();
    // The fixed offsets below reach up to byte 43, so a shorter file must stop the test here.
    ASSERT_GE(wav.size(), 44);
    // WAVE numbers are little-endian; reading them this way gives the same value on any host and
    // at any alignment.
    const auto u16 = [&](int at) {
        return qFromLittleEndian<quint16>(wav.constData() + at);
    };
    const auto u32 = [&](int at) {
        return qFromLittleEndian<quint32>(wav.constData() + at);
    };
    EXPECT_EQ(wav.left(4), "RIFF");
    // The RIFF size leaves out the first 8 bytes, the tag and the size field itself.
    EXPECT_EQ(u32(4), static_cast<quint32>(wav.size() - 8));
    EXPECT_EQ(wav.mid(8, 8), "WAVEfmt ");
    EXPECT_EQ(u16(20), 1); // PCM
    EXPECT_EQ(u16(22), 1); // mono
    EXPECT_EQ(u32(24), static_cast<quint32>(GetParam().rate));
    EXPECT_EQ(u16(34), GetParam().bits);
    // Finding "data" at 36 also shows that no other chunk lies between, so the four bytes at 40
    // are the length of the samples.
    EXPECT_EQ(wav.mid(36, 4), "data");
    // Bytes divided by bytes per second. At 22050 Hz and 16 bits that is 22050 * 16 / 8 = 44100 a
    // second, so 2.1 seconds take 92610 bytes. One channel is assumed, as checked above.
    const double seconds = double(u32(40)) / (GetParam().rate * GetParam().bits / 8);
    EXPECT_NEAR(seconds, GetParam().seconds, 0.05);
}

INSTANTIATE_TEST_SUITE_P(Cases, EmbeddedSounds,
                         ::testing::Values(WaveCase{"TAVOMESSAGE", 22050, 16, 2.1},
                                           WaveCase{"TAVOINCORREC", 22050, 8, 0.45},
                                           WaveCase{"TAVOABOUT", 7000, 8, 2.0},
                                           WaveCase{"TAVORUNNING", 11025, 8, 1.9}));

} // namespace
