// Placeholders in a title, and sizes relative to the picture.
#include "title/TitleTemplate.h"
#include "title/TextMeasure.h"
#include "title/TitleLayout.h"
#include "title/TitleSizing.h"

#include <gtest/gtest.h>

namespace {

// The two dates differ so that a test can tell which one {date} took, and the make and model carry
// stray spaces that the expanded camera name must not show.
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
    f.lens = QStringLiteral("EF24-70mm f/2.8L USM");
    f.exposure = QStringLiteral("1/250 s");
    f.aperture = QStringLiteral("f/2.8");
    f.iso = QStringLiteral("400");
    f.focal = QStringLiteral("50 mm");
    f.artist = QStringLiteral("Anna");
    f.copyright = QStringLiteral("© Anna");
    f.caption = QStringLiteral("Ice on the Neva");
    return f;
}

struct Expansion {
    const char* title;
    bool withExif;
    const char* expected;
};

class TitlePlaceholders : public ::testing::TestWithParam<Expansion> {};

// Each case expands one title against the holiday facts. Without Exif, the facts are rebuilt from
// the name, stem, size and file date alone, so the camera, exposure and caption fields are empty
// and {date} has to fall back from 2011-12-01 to the file's 2020-05-06.
TEST_P(TitlePlaceholders, Expand) {
    const Expansion& e = GetParam();
    tTitleFacts facts = holiday();
    if (!e.withExif) {
        const tTitleFacts full = facts;
        facts = {};
        facts.name = full.name;
        facts.stem = full.stem;
        facts.width = full.width;
        facts.height = full.height;
        facts.fileDate = full.fileDate;
    }
    QString error;
    const auto title = tTitleTemplate::parse(QString::fromUtf8(e.title), &error);
    // A failed parse must stop the test here, because the next line dereferences the result.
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
    Expansion{"{focal} {aperture} {exposure} ISO {iso}", true, "50 mm f/2.8 1/250 s ISO 400"},
    Expansion{"{caption} ({artist}, {copyright}; {lens})", true, "Ice on the Neva (Anna, © Anna; EF24-70mm f/2.8L USM)"},
    Expansion{"{focal} {aperture} {exposure} ISO {iso} {lens}{caption}{artist}{copyright}", false, "   ISO  "},
    Expansion{"{{name}} is {name}", true, "{name} is IMG_0042.JPG"},
    Expansion{"}}{{", true, "}{"},
    Expansion{"Лето {date:%Y}", true, "Лето 2011"}
));
// clang-format on

TEST(TitlePlaceholders, UnknownOrBrokenOnesAreRefusedWithTheReason) {
    // The refused titles cover an unknown name, names in the wrong case, a format given to a
    // placeholder that takes none, and braces left without a partner.
    for (const char* bad :
         {"{nope}", "{Name}", "{width:5}", "{iso:3}", "{ISO}", "a { b", "a } b", "{date", "x}"}) {
        QString error;
        EXPECT_FALSE(tTitleTemplate::parse(QString::fromUtf8(bad), &error)) << bad;
        EXPECT_FALSE(error.isEmpty()) << bad;
    }
    QString error;
    EXPECT_TRUE(tTitleTemplate::parse(QStringLiteral("{{ and }} only"), &error));
    // Doubled braces are literal text, so a title made of them parses but counts as having no
    // placeholders.
    EXPECT_FALSE(tTitleTemplate::parse(QStringLiteral("{{ and }} only"), &error)->hasPlaceholders());
}

TEST(TitlePlaceholders, CameraNamesAndExifDates) {
    // The make goes in front unless the model already starts with its first word, compared whole
    // and without regard to case. NIKON CORPORATION with NIKON D750 therefore gives one Nikon,
    // while NIKONOS V still gets NIKON in front. The capitals are softened in the rows where the
    // model repeats the make; a make put in front, such as SONY, keeps its spelling.
    const struct {
        const char *make, *model, *name;
    } cameras[] = {
        {"NIKON CORPORATION", "NIKON D750", "Nikon D750"},
        {"Canon", "Canon EOS 5D Mark IV", "Canon EOS 5D Mark IV"},
        {"samsung", "SAMSUNG SM-G991B", "Samsung SM-G991B"},
        {"OLYMPUS IMAGING CORP.", "E-M5", "OLYMPUS IMAGING CORP. E-M5"}, // the model does not name it
        {"Apple", "iPhone 15 Pro", "Apple iPhone 15 Pro"},
        {"SONY", "ILCE-7M3", "SONY ILCE-7M3"},
        {"HP", "HP PhotoSmart C945", "HP PhotoSmart C945"}, // initials stay
        {"NIKON", "NIKONOS V", "NIKON NIKONOS V"},          // a word, not a prefix
        {"  Canon ", " Canon  EOS  5D ", "Canon EOS 5D"},
        {"", " X100V ", "X100V"},
        {"FUJIFILM", "", "FUJIFILM"},
    };
    for (const auto& c : cameras)
        EXPECT_EQ(CameraName(QString::fromUtf8(c.make), QString::fromUtf8(c.model)),
                  QString::fromUtf8(c.name))
            << c.make << " + " << c.model;
    EXPECT_EQ(ExifDateTime(QStringLiteral("2011:12:01 10:20:30")),
              QDateTime(QDate(2011, 12, 1), QTime(10, 20, 30)));
    // Cameras with no clock set write zeros or blanks here, and both must come out as an invalid
    // date.
    EXPECT_FALSE(ExifDateTime(QStringLiteral("0000:00:00 00:00:00")).isValid());
    EXPECT_FALSE(ExifDateTime(QStringLiteral("    :  :     :  :  ")).isValid());
}

TEST(RelativeSizes, AStripAShareOfThePictureScalesWithIt) {
    tTitleSettings settings;
    settings.Name = QStringLiteral("Liberation Serif");
    // Gives the line height in pixels of the font chosen when the strip is to be 3 percent of the
    // picture.
    const auto strip = [&](QSize picture) {
        const tTitleSettings sized = SizedForPicture(settings, picture, 3.0, std::nullopt);
        return TavoUnit::LineHeightOf(TitleFont(sized));
    };
    const int big = strip(QSize(6000, 4000)), small = strip(QSize(600, 400));
    // 3 percent of the height 4000 is 120 pixels, and of 400 it is 12. One pixel of tolerance is
    // left because font sizes move in steps and may not hit the height exactly.
    EXPECT_NEAR(big, 120, 1);
    EXPECT_NEAR(small, 12, 1);
    EXPECT_NEAR(double(big) / 10, small, 1.0);
    EXPECT_NEAR(strip(QSize(4000, 6000)), 180, 1); // the height counts, portrait or landscape

    // The border follows the height too: 1 percent of 4000 is 40, where the width would have given
    // 60.
    EXPECT_EQ(SizedForPicture(settings, {6000, 4000}, std::nullopt, 1.0).BorderSize, 40);
    EXPECT_EQ(SizedForPicture(settings, {600, 400}, std::nullopt, 1.0).BorderSize, 4);
    // 1 percent of 40000 would be 400, so the result is held at 127.
    EXPECT_EQ(SizedForPicture(settings, {60000, 40000}, std::nullopt, 1.0).BorderSize, 127); // its range
    // The share asked for is far below one pixel, and the font size stops at 1 instead of reaching
    // 0.
    EXPECT_EQ(SizedForPicture(settings, {10, 10}, 0.001, std::nullopt).Size, 1);
    EXPECT_EQ(SizedForPicture(settings, {600, 400}, std::nullopt, std::nullopt), settings); // nothing asked
}

} // namespace
