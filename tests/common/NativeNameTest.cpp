#include "common/NativeName.h"
#include "common/OneLine.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace TavoUnit;

TEST(NativeName, EveryNameComesBackByteForByte) {
    // Names as the system may hold them: UTF-8, Latin-1 leftovers, cut sequences, overlong forms,
    // encoded surrogates, and random bytes.
    std::vector<QByteArray> names{"holiday.jpg",
                                  "Привет.png",
                                  "caf\xe9.png",
                                  "\xff\xfe",
                                  "a\xc3",
                                  "\xe2\x82",
                                  "\xc0\xaf overlong",
                                  "\xed\xa0\x80 surrogate",
                                  "\xf4\x90\x80\x80",
                                  "\xf0\x9f\x98\x80 ok",
                                  "mixed \xd0\x9f\xe9\xd0"};
    std::mt19937 random(2012);
    for (int n = 0; n < 2000; ++n) {
        QByteArray bytes;
        for (int i = int(random() % 12); i > 0; --i)
            bytes += char(1 + random() % 255); // no NUL: a name never holds one
        names.push_back(bytes);
    }
    for (const QByteArray& bytes : names)
        EXPECT_EQ(EncodeNativeName(DecodeNativeName(bytes)), bytes) << bytes.toHex().toStdString();
}

TEST(NativeName, UnicodeNamesAreQtsOwnAndOnlyOtherBytesAreKeptAside) {
    EXPECT_EQ(DecodeNativeName("Привет 😀.png"), QStringLiteral("Привет 😀.png"));
    EXPECT_FALSE(HasRawBytes(QStringLiteral("Привет 😀.png")));
    EXPECT_EQ(EncodeNativeName(QStringLiteral("Привет 😀.png")), QStringLiteral("Привет 😀.png").toUtf8());

    const QString latin1 = DecodeNativeName("caf\xe9.png");
    EXPECT_TRUE(HasRawBytes(latin1));
    EXPECT_EQ(latin1.size(), 8);
    EXPECT_EQ(OneLine(latin1), QStringLiteral("caf\\xe9.png")); // shown by its byte
}

} // namespace
