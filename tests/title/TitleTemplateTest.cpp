// Placeholders in a title, and sizes relative to the picture.
#include "title/TitleTemplate.h"
#include "title/TextMeasure.h"
#include "title/TitleLayout.h"
#include "title/TitleSizing.h"

#include <gtest/gtest.h>

namespace {

tTitleFacts holiday() {
    tTitleFacts f;
    f.name = QStringLiteral("IMG_0042.JPG");
    f.stem = QStringLiteral("IMG_0042");
    f.width = 6000;
    f.height = 4000;
    f.captureDate = QDateTime(QDate(2011, 12, 1), QTime(10, 20, 30));
    f.fileDate = QDateTime(QDate(2020, 5, 6), QTime(7, 8, 9));
    f.make = QStringLiteral("  Canon ");
    f.model = QStringLiteral("Canon EOS 5D Mark II ");
    return f;
}

struct Expansion {
    const char* title;
    bool withExif;
    const char* expected;
};

class TitlePlaceholders : public ::testing::TestWithParam<Expansion> {};

TEST_P(TitlePlaceholders, Expand) {
    const Expansion& e = GetParam();
    tTitleFacts facts = holiday();
    if (!e.withExif) {
        facts.captureDate = {};
        facts.make.clear();
        facts.model.clear();
    }
    QString error;
    const auto title = tTitleTemplate::parse(QString::fromUtf8(e.title), &error);
    ASSERT_TRUE(title) << error.toStdString();
    EXPECT_EQ(title->expand(facts), QString::fromUtf8(e.expected));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, TitlePlaceholders, ::testing::Values(
    Expansion{"Plain text, no placeholder", true, "Plain text, no placeholder"},
    Expansion{"{name}", true, "IMG_0042.JPG"},
    Expansion{"{stem} ({width} × {height})", true, "IMG_0042 (6000 × 4000)"},
    Expansion{"{date}", true, "2011-12-01"},
    Expansion{"{date}", false, "2020-05-06"},
    Expansion{"{date:%d.%m.%Y %H:%M}", true, "01.12.2011 10:20"},
    Expansion{"{date:}", true, ""},
    Expansion{"{camera}", true, "Canon EOS 5D Mark II"},
    Expansion{"[{camera}]", false, "[]"},
    Expansion{"{{name}} is {name}", true, "{name} is IMG_0042.JPG"},
    Expansion{"}}{{", true, "}{"},
    Expansion{"Лето {date:%Y}", true, "Лето 2011"}
));
// clang-format on

TEST(TitlePlaceholders, UnknownOrBrokenOnesAreRefusedWithTheReason) {
    for (const char* bad : {"{nope}", "{Name}", "{width:5}", "a { b", "a } b", "{date", "x}"}) {
        QString error;
        EXPECT_FALSE(tTitleTemplate::parse(QString::fromUtf8(bad), &error)) << bad;
        EXPECT_FALSE(error.isEmpty()) << bad;
    }
    QString error;
    EXPECT_TRUE(tTitleTemplate::parse(QStringLiteral("{{ and }} only"), &error));
    EXPECT_FALSE(tTitleTemplate::parse(QStringLiteral("{{ and }} only"), &error)->hasPlaceholders());
}

TEST(TitlePlaceholders, CameraNamesAndExifDates) {
    EXPECT_EQ(CameraName(QStringLiteral("NIKON CORPORATION"), QStringLiteral("NIKON D750")),
              QStringLiteral("NIKON CORPORATION NIKON D750"));
    EXPECT_EQ(CameraName(QStringLiteral("Apple"), QStringLiteral("iPhone 15 Pro")),
              QStringLiteral("Apple iPhone 15 Pro"));
    EXPECT_EQ(CameraName(QStringLiteral("samsung"), QStringLiteral("SAMSUNG SM-G991B")),
              QStringLiteral("SAMSUNG SM-G991B"));
    EXPECT_EQ(CameraName({}, QStringLiteral(" X100V ")), QStringLiteral("X100V"));
    EXPECT_EQ(ExifDateTime(QStringLiteral("2011:12:01 10:20:30")),
              QDateTime(QDate(2011, 12, 1), QTime(10, 20, 30)));
    EXPECT_FALSE(ExifDateTime(QStringLiteral("0000:00:00 00:00:00")).isValid());
    EXPECT_FALSE(ExifDateTime(QStringLiteral("    :  :     :  :  ")).isValid());
}

TEST(RelativeSizes, AStripAShareOfThePictureScalesWithIt) {
    tTitleSettings settings;
    settings.Name = QStringLiteral("Liberation Serif");
    const auto strip = [&](QSize picture) {
        const tTitleSettings sized = SizedForPicture(settings, picture, 3.0, std::nullopt);
        return TavoUnit::LineHeightOf(TitleFont(sized));
    };
    const int big = strip(QSize(6000, 4000)), small = strip(QSize(600, 400));
    EXPECT_NEAR(big, 120, 1);
    EXPECT_NEAR(small, 12, 1);
    EXPECT_NEAR(double(big) / 10, small, 1.0);
    EXPECT_NEAR(strip(QSize(4000, 6000)), 180, 1); // the height counts, portrait or landscape

    EXPECT_EQ(SizedForPicture(settings, {6000, 4000}, std::nullopt, 1.0).BorderSize, 40);
    EXPECT_EQ(SizedForPicture(settings, {600, 400}, std::nullopt, 1.0).BorderSize, 4);
    EXPECT_EQ(SizedForPicture(settings, {60000, 40000}, std::nullopt, 1.0).BorderSize, 127); // its range
    EXPECT_EQ(SizedForPicture(settings, {10, 10}, 0.001, std::nullopt).Size, 1);
    EXPECT_EQ(SizedForPicture(settings, {600, 400}, std::nullopt, std::nullopt), settings); // nothing asked
}

} // namespace
