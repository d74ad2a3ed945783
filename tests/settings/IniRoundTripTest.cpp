/*
 * Runs the round-trip check over a folder of kept inputs and then tests the comparison behind such
 * a check. The first test passes the raw bytes of each file to check, where an empty string means
 * that no fault was found. The parameterized test gives compare the bytes before and after a write
 * and expects the exact fault text.
 */
#include "support/IniRoundTrip.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

TEST(IniRoundTrip, KeptFindingsHold) {
    const QDir folder(QStringLiteral(ORNALIS_TESTDATA "/crashers/settings"));
    const QStringList files = folder.entryList(QDir::Files);
    // A missing folder also gives an empty list, and the loop would then pass without having
    // checked anything.
    ASSERT_FALSE(files.isEmpty()) << "the settings findings went missing";
    for (const QString& name : files) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_EQ(IniRoundTrip::check(file.readAll()), "") << name.toStdString();
    }
}

struct BrokenWrite {
    const char* name;
    QByteArray written;
    const char* fault; // empty: the write is sound
};

class IniRoundTripCheck : public ::testing::TestWithParam<BrokenWrite> {};

// The check must tell a sound write from a broken one, or the fuzzer finds nothing.
TEST_P(IniRoundTripCheck, TellsSoundFromBrokenWrites) {
    // Size stands in both [Text] and [Border], so a write to the wrong section can be told from a
    // right one.
    const QByteArray before = "; mine\r\n[Text]\r\nSize=1\r\nName=A\r\n[Border]\r\nSize=3";
    const IniRoundTrip::detail::Key key{"Text", "Size"};
    EXPECT_EQ(IniRoundTrip::compare(before, key, "-1", GetParam().written), GetParam().fault);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, IniRoundTripCheck, ::testing::Values(
    BrokenWrite{"Sound", "; mine\r\n[Text]\r\nSize=-1\r\nName=A\r\n[Border]\r\nSize=3", ""},
    BrokenWrite{"LineLost", "[Text]\r\nSize=-1\r\nName=A\r\n[Border]\r\nSize=3", "line 1 is changed"},
    BrokenWrite{"LineEndChanged", "; mine\n[Text]\r\nSize=-1\r\nName=A\r\n[Border]\r\nSize=3", "line 1 is changed"},
    BrokenWrite{"OtherSectionWritten", "; mine\r\n[Text]\r\nSize=1\r\nName=A\r\n[Border]\r\nSize=-1",
                "the new value does not read back"},
    BrokenWrite{"KeyAddedBesideTheOld", "; mine\r\n[Text]\r\nSize=-1\r\nSize=-1\r\nName=A\r\n[Border]\r\nSize=3",
                "more lines changed than the one key"},
    BrokenWrite{"TailCut", "; mine\r\n[Text]\r\nSize=-1\r\nName=A\r\n", "line 5 is lost"}
), [](const auto& info) { return std::string(info.param.name); });
// clang-format on

} // namespace
