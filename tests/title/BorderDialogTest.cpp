/*
 * Drives the border dialog through its own widgets and checks what it shows, what it hands back
 * and what it leaves alone. The fixture holds the settings, a settings file on disk and test
 * doubles for the colour chooser, the messages and the error log. Most tests open a modeless
 * window with shown() and read its accessors; the test of the modal command queues its answer with
 * whenShown() first, because the command does not return until the dialog closes. Picks from a
 * list go through choose(), and border colours are checked on rendered pixels as well as on the
 * dialog's own value.
 */
#include "common/ErrorLogService.h"
#include "common/TavoType.h"
#include "controls/TavoCaptionBar.h"
#include "controls/TavoHoverControls.h"
#include "settings/LangText.h"
#include "title/StandardColors.h"
#include "title/TextMeasure.h"
#include "title/ui/TfrmBorder.h"
#include "title/TitleChoosers.h"
#include "title/TitleLayout.h"

#include "support/RecordingMessages.h"
#include "support/TempFolder.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace {

// The colour dialog, answered by the test.
class FakeColors : public tColorChooser {
public:
    // Every call is counted, even a cancelled one. An empty answer means cancel and leaves the
    // current colour alone; a confirmed one also becomes the current colour, as with a chooser
    // that remembers its last pick.
    std::optional<tColor> ChooseColor(QWidget*) override {
        ++opened;
        if (answer)
            current = *answer;
        return answer;
    }
    tColor CurrentColor() const override { return current; }
    void SetCurrentColor(tColor color) override { current = color; }

    // Empty unless a test fills it in, so an unprepared chooser acts as if the user cancelled.
    std::optional<tColor> answer;
    tColor current = clWhite;
    int opened = 0;
};

// Keeps the text of every error handed to it.
class RecordingLog : public ErrorLogService {
public:
    // Rethrowing is the only standard way to get from an exception_ptr to the exception's text, so
    // the pointer must not be null. The catch-all keeps an exception of a foreign type from
    // escaping into the dialog.
    void LogException(const std::exception_ptr& error) override {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            errors.push_back(QString::fromStdString(e.what()));
        } catch (...) {
            errors.push_back(QStringLiteral("(unknown)"));
        }
    }

    QStringList errors;
};

// Colours carry red in the lowest byte and blue in the highest of the three: 0x0000FF is red, and
// 0x808000 is blue 128, green 128, red 0.
constexpr tColor kRed = 0x0000FF;
constexpr tColor kTeal = 0x808000;
constexpr tColor kYellow = 0x00FFFF;
constexpr tColor kOdd = 0x123456; // none of the standard colours

// Says the same as SetUp's settings: width 9 and colour 255, which is kRed. Tests compare the file
// with these exact bytes to show that nothing was written.
const QByteArray kStoredFile("[Border]\nColor=255\nSize=9\n");

// The item a user picks: selected, then reported as the user's choice, as the drop-down does.
void choose(QComboBox* list, int index) {
    // Qt emits activated only for a user's pick, not for setCurrentIndex, so the signal is sent by
    // hand. The index goes first so that a slot reading the list sees the new item, and the signal
    // goes out even if the index stays the same.
    list->setCurrentIndex(index);
    emit list->activated(index);
}

// Item 0 is the custom entry, so each standard colour sits one place after its table index: the
// first, at index 0, is item 1. A colour that is not in the table gives 0.
int itemOfColor(tColor color) {
    for (std::size_t i = 0; i < StandardColors.size(); ++i)
        if (StandardColors[i] == color)
            return int(i) + 1;
    return 0;
}

// The colour the sample's border shows, read from the screen image of the border panel.
QRgb sampleBorder(const TfrmBorder& dialog) {
    // The title strip and picture start at (13, 13), so (3, 3) falls on the border itself. The
    // mask drops the alpha byte, as rgbOf does, so that the two can be compared.
    return dialog.pnlBorder()->grab().toImage().pixel(3, 3) & 0xFFFFFF;
}

QRgb rgbOf(tColor color) {
    return ColorToRgb(color) & 0xFFFFFF;
}

class BorderDialog : public ::testing::Test {
protected:
    void SetUp() override {
        // The language index is global to the program, so it is set here and put back in TearDown,
        // whatever a test did with it.
        TavoLanguage::setLanguageIndex(0);
        settings.Title.BorderSize = 9;
        settings.Title.BorderColor = kRed;
        folder.write(QStringLiteral("ornalis.ini"), kStoredFile);
    }
    void TearDown() override {
        TavoLanguage::setLanguageIndex(0);
        // A test may install a callback that refers to its own local variables; clearing it keeps
        // a later call from reaching variables that are gone.
        TavoType::AboutProc = nullptr;
    }

    // Waits until the window is exposed, so that focus and grabbed pixels can be relied on. A
    // timeout is recorded as a failure, but the dialog is still returned. The caller owns it and
    // must let it go before the fixture, whose chooser and log it works with.
    std::unique_ptr<TfrmBorder> shown(QDate date = QDate(2024, 7, 15)) {
        auto dialog = std::make_unique<TfrmBorder>(settings, colors, messages, log, date);
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }

    QByteArray stored() const { return folder.read(QStringLiteral("ornalis.ini")); }

    // Must stay ahead of the file member, whose path is taken from it: members are built in this
    // order and destroyed in reverse.
    TempFolder folder;
    uData::tProgramSettings settings;
    uData::tSettingsFile file{folder.path(QStringLiteral("ornalis.ini"))};
    FakeColors colors;
    RecordingMessages messages;
    RecordingLog log;
};

// Runs `answer` on the modal dialog once exec() has shown it.
void whenShown(std::function<void(TfrmBorder&)> answer) {
    // A zero timer waits for an event loop, so this has to be called before the call that opens
    // the dialog; the modal loop then delivers it. The function is captured by copy because the
    // parameter is gone by then. It must also close the dialog, or the modal call would not
    // return.
    QTimer::singleShot(0, [answer] {
        auto* dialog = qobject_cast<TfrmBorder*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no border dialog is showing";
            return;
        }
        answer(*dialog);
    });
}

// All three ways out run the same script: change both lists, leave, then expect no choice, equal
// settings and an untouched file.
TEST_F(BorderDialog, EveryWayOutButSetChangesNothing) {
    const std::pair<const char*, std::function<void(TfrmBorder&)>> ways[] = {
        {"Close button",
         [](TfrmBorder& d) {
             QTest::mouseClick(d.btnClose(), Qt::LeftButton);
         }},
        {"Escape",
         [](TfrmBorder& d) {
             QTest::keyClick(&d, Qt::Key_Escape);
         }},
        {"close box",
         [](TfrmBorder& d) {
             d.captionBar()->runCommand(TavoUnit::scClose);
         }},
    };
    // A full copy, so that a change to a setting the dialog has no control for would show up too.
    const uData::tProgramSettings before = settings;
    for (const auto& [way, leave] : ways) {
        SCOPED_TRACE(way);
        whenShown([leave](TfrmBorder& d) {
            choose(d.cmbSize(), 30); // changed, but never set
            choose(d.cmbColor(), itemOfColor(kTeal));
            // Shows that the picks were taken as changes; otherwise unchanged settings would prove
            // nothing about leaving.
            EXPECT_TRUE(d.btnSet()->isEnabled());
            leave(d);
        });
        EXPECT_FALSE(
            uBorder::ShowBorderDialog(settings, colors, messages, log, QDate(2024, 7, 15)).has_value());
        EXPECT_EQ(settings, before);
        EXPECT_EQ(stored(), kStoredFile);
    }
    EXPECT_TRUE(log.errors.isEmpty());
}

// Width 0 means no border, so the colour controls are disabled, but the working colour is kept
// behind them. Red therefore returns with width 1, and Set at width 0 still hands back red.
TEST_F(BorderDialog, WidthZeroGreysTheColourAndSetKeepsTheWorkingColour) {
    auto dialog = shown();
    // Items in the width list start at 0, so the item's index is the width itself.
    EXPECT_EQ(dialog->cmbSize()->currentIndex(), 9);
    EXPECT_EQ(dialog->cmbColor()->currentText(), QStringLiteral("Red"));
    EXPECT_EQ(sampleBorder(*dialog), rgbOf(kRed));

    choose(dialog->cmbSize(), 0);
    EXPECT_FALSE(dialog->cmbColor()->isEnabled());
    EXPECT_FALSE(dialog->btnBgColor()->isEnabled());
    // Without a border the sample blends into the dialog by taking the palette's button colour.
    EXPECT_EQ(sampleBorder(*dialog), QApplication::palette().color(QPalette::Button).rgb() & 0xFFFFFF);

    // Back to a border: the colour comes back with it.
    choose(dialog->cmbSize(), 1);
    EXPECT_TRUE(dialog->cmbColor()->isEnabled());
    EXPECT_TRUE(dialog->btnBgColor()->isEnabled());
    EXPECT_EQ(sampleBorder(*dialog), rgbOf(kRed));

    choose(dialog->cmbSize(), 0);
    QTest::mouseClick(dialog->btnSet(), Qt::LeftButton);
    EXPECT_TRUE(dialog->result());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->chosen(), (tBorderChoice{0, kRed}));
    EXPECT_EQ(stored(), kStoredFile); // the command stores it, not the dialog
}

TEST_F(BorderDialog, AnOddStoredColourIsCustomAndSurvivesAWidthChange) {
    settings.Title.BorderColor = kOdd;
    auto dialog = shown();
    EXPECT_EQ(dialog->cmbColor()->currentIndex(), 0);
    EXPECT_EQ(dialog->cmbColor()->currentText(), QStringLiteral("Custom..."));
    EXPECT_EQ(sampleBorder(*dialog), rgbOf(kOdd));

    // Setting another width must not read the colour back from the list, where item 0 says only
    // that it is a custom one.
    choose(dialog->cmbSize(), 20);
    QTest::mouseClick(dialog->btnSet(), Qt::LeftButton);
    EXPECT_TRUE(dialog->result());
    EXPECT_EQ(dialog->chosen(), (tBorderChoice{20, kOdd}));
    // Item 0 was selected by the dialog when it was shown, not picked by the user, so the chooser
    // must stay closed.
    EXPECT_EQ(colors.opened, 0);
}

// Picking item 0 opens the chooser, and its answer decides the rest. Teal moves the list on to
// teal's own item, the odd colour stays on item 0, and a cancel keeps red as the working colour
// with Set still disabled.
TEST_F(BorderDialog, CustomColourChoice) {
    struct Case {
        const char* name;
        std::optional<tColor> answer;
        int item;       // selected afterwards
        tColor working; // the colour Set would store
        bool changed;   // Set enabled
    };
    const Case cases[] = {
        {"confirmed standard colour", kTeal, itemOfColor(kTeal), kTeal, true},
        {"confirmed odd colour", kOdd, 0, kOdd, true},
        {"cancelled", std::nullopt, 0, kRed, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new chooser brings the open count back to 0, so each case can expect exactly one
        // opening.
        colors = FakeColors();
        colors.answer = c.answer;
        auto dialog = shown();
        choose(dialog->cmbColor(), 0);
        EXPECT_EQ(colors.opened, 1);
        EXPECT_EQ(dialog->cmbColor()->currentIndex(), c.item);
        EXPECT_EQ(dialog->workingColor(), c.working);
        EXPECT_EQ(sampleBorder(*dialog), rgbOf(c.working));
        EXPECT_EQ(dialog->btnSet()->isEnabled(), c.changed);
    }
    EXPECT_EQ(stored(), kStoredFile);
}

TEST_F(BorderDialog, BackgroundButtonCopiesTheTitleBackground) {
    for (const tColor background : {kYellow, kOdd}) {
        SCOPED_TRACE(background);
        settings.Title.Background = background;
        auto dialog = shown();
        QTest::mouseClick(dialog->btnBgColor(), Qt::LeftButton);
        EXPECT_EQ(dialog->workingColor(), background);
        // The list follows the copied colour: kOdd has no item of its own, so item 0 is expected
        // for it although the working colour is exact.
        EXPECT_EQ(dialog->cmbColor()->currentIndex(), itemOfColor(background));
        EXPECT_EQ(sampleBorder(*dialog), rgbOf(background));
        // Both language copies of the Set button are enabled together, not just the one on the
        // visible page.
        EXPECT_TRUE(dialog->btnSet_E()->isEnabled());
        EXPECT_TRUE(dialog->btnSet_R()->isEnabled());
        QTest::mouseClick(dialog->btnSet(), Qt::LeftButton);
        EXPECT_EQ(dialog->chosen(), (tBorderChoice{9, background}));
    }
}

TEST_F(BorderDialog, SetIsDisabledWhenShownAndAnyChangeEnablesIt) {
    auto dialog = shown();
    EXPECT_FALSE(dialog->btnSet_E()->isEnabled());
    EXPECT_FALSE(dialog->btnSet_R()->isEnabled());
    EXPECT_EQ(dialog->focusWidget(), dialog->cmbSize());

    // Picking the stored width again is a change too.
    choose(dialog->cmbSize(), 9);
    EXPECT_TRUE(dialog->btnSet_E()->isEnabled());
    EXPECT_TRUE(dialog->btnSet_R()->isEnabled());

    // Enter in a list goes on to the next control and neither sets nor closes; only on a button
    // does it press that button, as there is no default button.
    EXPECT_FALSE(dialog->btnBgColor()->isDefault());
    // Return has to move the focus along the controls one at a time: from width to colour, then
    // from colour to the background button.
    QTest::keyClick(dialog->cmbSize(), Qt::Key_Return);
    EXPECT_EQ(dialog->focusWidget(), dialog->cmbColor());
    QTest::keyClick(dialog->cmbColor(), Qt::Key_Return);
    EXPECT_EQ(dialog->focusWidget(), dialog->btnBgColor());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->result());
    EXPECT_EQ(dialog->workingColor(), kRed);
    // The same key on the focused button does press it, which shows in the working colour.
    QTest::keyClick(dialog->btnBgColor(), Qt::Key_Return);
    EXPECT_EQ(dialog->workingColor(), settings.Title.Background);

    // A second showing of the same window starts unchanged again.
    dialog->hide();
    dialog->show();
    EXPECT_FALSE(dialog->btnSet()->isEnabled());
}

// The list covers widths 0 to 127, so -4 is shown as 0 and 128 as 127. A clamped 0 also greys the
// colour list, like a stored 0.
TEST_F(BorderDialog, StoredWidthOutsideTheListIsClampedIntoIt) {
    const std::pair<int, int> cases[] = {{-4, 0}, {127, 127}, {128, 127}, {100000, 127}};
    for (const auto& [stored, shownWidth] : cases) {
        SCOPED_TRACE(stored);
        settings.Title.BorderSize = stored;
        auto dialog = shown();
        EXPECT_EQ(dialog->cmbSize()->currentIndex(), shownWidth);
        EXPECT_EQ(dialog->cmbColor()->isEnabled(), shownWidth > 0);
        // Picking the shown item again enables Set without moving the list, so the result is the
        // clamped width: a stored 100000 comes back as 127.
        choose(dialog->cmbSize(), dialog->cmbSize()->currentIndex());
        QTest::mouseClick(dialog->btnSet(), Qt::LeftButton);
        // Stops here if there is no choice, since the next check reads through the optional.
        ASSERT_TRUE(dialog->chosen().has_value());
        EXPECT_EQ(dialog->chosen()->size, shownWidth);
    }
}

// Seasons are made of whole calendar months, and winter spans the turn of the year: December
// belongs with January and February. Month 1 is compared with entry 0.
TEST(SeasonOfMonth, EveryMonthHasItsSeason) {
    const char* expected[] = {"winter", "winter", "spring", "spring", "spring", "summer",
                              "summer", "summer", "autumn", "autumn", "autumn", "winter"};
    for (int month = 1; month <= 12; ++month)
        EXPECT_STREQ(uBorder::SeasonOfMonth(month), expected[month - 1]) << "month " << month;
}

TEST_F(BorderDialog, TheSampleShowsTheSeasonOfTheStartDate) {
    const std::pair<QDate, const char*> cases[] = {{QDate(2024, 7, 1), "summer"},
                                                   {QDate(2023, 12, 31), "winter"}};
    for (const auto& [date, season] : cases) {
        SCOPED_TRACE(season);
        const QImage expected = QImage(QStringLiteral(":/images/%1.png").arg(QLatin1String(season)))
                                    .convertToFormat(QImage::Format_RGB32);
        // An image that failed to load is empty, and two empty images would compare equal, so the
        // size is checked before the pictures are.
        ASSERT_EQ(expected.size(), QSize(115, 86));
        // Built but not shown: the season picture has to be in place once the constructor is done.
        TfrmBorder dialog(settings, colors, messages, log, date);
        EXPECT_EQ(dialog.imgSeason()->pixmap().toImage().convertToFormat(QImage::Format_RGB32), expected);
        EXPECT_EQ(dialog.imgSeason()->size(), QSize(115, 86));
    }
}

TEST_F(BorderDialog, TheTitleStripFollowsLocationAndColours) {
    settings.Title.Background = kYellow;
    settings.Title.Color = kRed;
    for (const std::uint8_t location : {0, 1}) {
        SCOPED_TRACE(int(location));
        settings.Title.Location = location;
        auto dialog = shown();
        const QRect strip = dialog->lblSampleTitle()->geometry();
        const QRect picture = dialog->imgSeason()->geometry();
        // The strip's 16 rows and the picture's 86 add up to the 102 rows expected of their union,
        // which leaves no room for a gap or an overlap.
        EXPECT_EQ(strip.size(), QSize(115, 16));
        // The strip and the picture fill the inside of the 13-pixel border exactly.
        EXPECT_EQ(strip.united(picture), QRect(13, 13, 115, 102));
        EXPECT_EQ(strip.top() < picture.top(), location == 0);
        const QImage image = dialog->pnlBorder()->grab().toImage();
        // QRect::right() is the last column inside the rectangle, here 13 + 115 - 1 = 127, so the
        // pixel belongs to the strip and not to the border.
        EXPECT_EQ(image.pixel(strip.right(), strip.top()) & 0xFFFFFF, rgbOf(kYellow));
        EXPECT_EQ(dialog->lblSampleTitle()->text(), QStringLiteral("Text"));
    }
}

TEST_F(BorderDialog, EachLanguageHasItsWidthTextsAndPage) {
    struct Case {
        bool russian;
        int width;
        const char* caption;
        const char* set;
        int setWidth;
        const char* custom;
    };
    const Case cases[] = {
        {false, 373, "Border", "Set", 75, "Custom..."},
        {true, 424, "Бордюр", "Установить", 110, "Пользовательский..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        // The language is held both in the settings and in the global index; the two are set to
        // agree before the dialog is built.
        settings.Language = c.russian;
        TavoLanguage::setLanguageIndex(c.russian ? 1 : 0);
        settings.Title.BorderSize = 9;
        // A colour outside the table makes the list show its custom entry, whose text differs
        // between the languages.
        settings.Title.BorderColor = kOdd;
        auto dialog = shown();
        EXPECT_EQ(dialog->width(), c.width);
        EXPECT_EQ(dialog->captionBar()->caption(), QString::fromUtf8(c.caption));
        EXPECT_EQ(dialog->pages()->currentIndex(), c.russian ? 1 : 0);
        // btnSet() gives the button of the page in use, so the tests can click it without knowing
        // the language.
        EXPECT_EQ(dialog->btnSet(), c.russian ? dialog->btnSet_R() : dialog->btnSet_E());
        EXPECT_TRUE(dialog->btnSet()->isVisible());
        EXPECT_EQ(dialog->btnSet()->text(), QString::fromUtf8(c.set));
        EXPECT_EQ(dialog->btnSet()->width(), c.setWidth);
        EXPECT_EQ(dialog->btnClose()->width(), 75);
        EXPECT_EQ(dialog->cmbColor()->currentText(), QString::fromUtf8(c.custom));
        // Both captions are as wide as the longer of the two, and neither is cut.
        const int size = TavoUnit::TextWidthOf(dialog->lblSize()->text(), dialog->lblSize()->font());
        const int color = TavoUnit::TextWidthOf(dialog->lblColor()->text(), dialog->lblColor()->font());
        EXPECT_EQ(dialog->lblSize()->width(), std::max(size, color));
        EXPECT_EQ(dialog->lblColor()->width(), dialog->lblSize()->width());
        // The shown page's Set stores, the Russian copy by way of the English button's handler.
        choose(dialog->cmbSize(), 4);
        QTest::mouseClick(dialog->btnSet(), Qt::LeftButton);
        EXPECT_TRUE(dialog->result());
        EXPECT_EQ(dialog->chosen(), (tBorderChoice{4, kOdd}));
    }
}

TEST_F(BorderDialog, HelpKeysAndTheFirstAidButton) {
    int about = 0;
    TavoType::AboutProc = [&about] {
        ++about;
    };
    auto dialog = shown();
    QTest::keyClick(dialog.get(), Qt::Key_F1);
    QTest::mouseDClick(dialog->captionBar(), Qt::LeftButton, {}, QPoint(60, 5));
    // F1 and the double click on the caption each call the procedure once, and neither closes the
    // dialog.
    EXPECT_EQ(about, 2);
    EXPECT_TRUE(dialog->isVisible());

    QTest::mouseClick(dialog->btnFirstAid(), Qt::LeftButton);
    ASSERT_EQ(messages.msgBoxes.size(), 1u);
    EXPECT_EQ(messages.msgBoxes[0].kind, 0);
    // The message separates its lines with a bare carriage return, so that is the character to
    // split on.
    const QStringList lines = messages.msgBoxes[0].text.split(QLatin1Char('\r'));
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], QStringLiteral("For quick access:"));
    EXPECT_EQ(lines[3], QStringLiteral("          OR"));
}

} // namespace
