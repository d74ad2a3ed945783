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

// What may change how a line reads on a terminal or in the log is shown as an escape: ASCII's
// controls by their byte, the C1 controls, the separators and the direction marks by their code
// point (not \xHH, which stands for a raw byte of a name); everything else as it is.
TEST(OneLine, ControlsSeparatorsAndDirectionMarksAreEscaped) {
    const struct {
        QString text;
        QString shown;
    } cases[] = {
        {QStringLiteral("a\nb.png"), QStringLiteral("a\\nb.png")},
        {QStringLiteral("a\rb.png"), QStringLiteral("a\\x0db.png")},
        {QStringLiteral("a") + QChar(0x85) + QStringLiteral("b"), QStringLiteral("a\\u0085b")},
        {QStringLiteral("a") + QChar(0x9b) + QStringLiteral("31m"), QStringLiteral("a\\u009b31m")},
        {QStringLiteral("photo") + QChar(0x202e) + QStringLiteral("gpj.exe"),
         QStringLiteral("photo\\u202egpj.exe")},
        {QChar(0x2066) + QStringLiteral("x") + QChar(0x2069), QStringLiteral("\\u2066x\\u2069")},
        {QStringLiteral("line") + QChar(0x2028) + QStringLiteral("sep"), QStringLiteral("line\\u2028sep")},
        {QStringLiteral("Привет, café ½ 😀"), QStringLiteral("Привет, café ½ 😀")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OneLine(c.text), c.shown) << c.shown.toStdString();
}

} // namespace
