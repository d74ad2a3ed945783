/*
 * Checks the font dialog by putting a font in with setTitleFont, working the child widgets and
 * reading titleFont back. Comparisons cover the whole font, so a change that spills over into
 * another field fails as well. The widgets are found by object name, which ties these tests to the
 * names used in the dialog. Modal dialogs are answered from inside their own loops: the colour
 * dialog by a zero timer, the chooser's font dialog by a hook. The language index and an installed
 * Qt translator are global, and TearDown undoes both.
 */
#include "settings/LangText.h"
#include "title/ui/TFontDialog.h"

#include "support/TempFolder.h" // readable Qt strings in failures

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

// Google Test finds this by argument-dependent lookup, so it has to stay outside the unnamed
// namespace below. The style prints as four digits for bold, italic, underline and strike-out, so
// 1010 is bold and underlined. The stream goes back to decimal at the end, since later output
// shares it.
void PrintTo(const tTitleFont& f, std::ostream* os) {
    *os << '"' << f.Name.toStdString() << "\" " << f.Size << "pt style " << f.Style.bold << f.Style.italic
        << f.Style.underline << f.Style.strikeOut << " colour 0x" << std::hex << f.Color << std::dec;
}

namespace {

// The type and the object name must both match. A miss is reported with the name and null is
// returned; ASSERT cannot be used here, as it needs a function returning void.
template <typename T> T* child(const QWidget& dialog, const char* name) {
    auto* widget = dialog.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// The program's default face; usually not installed on Linux, where fontconfig stands in for it.
const tTitleFont Default{QStringLiteral("Times New Roman"), 11, {}, clBlack};

class FontDialog : public ::testing::Test {
protected:
    void SetUp() override {
        TavoLanguage::setLanguageIndex(0);
        // The cases name these faces, so a machine without them would fail for reasons unrelated
        // to the dialog. A failed ASSERT in SetUp keeps the test body from running.
        for (const char* family : {"DejaVu Sans", "DejaVu Serif", "Liberation Serif", "Liberation Mono"})
            ASSERT_TRUE(QFontDatabase::families().contains(QString::fromLatin1(family))) << family;
    }
    void TearDown() override {
        TavoLanguage::setLanguageIndex(0);
        // Only a test that installs a translator fills the pointer; taking it off the application
        // keeps Russian Qt texts out of the tests that follow.
        if (qtTexts)
            QCoreApplication::removeTranslator(qtTexts.get());
    }

    std::unique_ptr<QTranslator> qtTexts;
};

// Values the dialog could not offer itself, such as size 0 or a face that is not installed, have
// to survive as long as the user leaves them alone. The font is compared both before and after
// accept().
TEST_F(FontDialog, AGivenFontComesBackAsItWas) {
    const tTitleFont fonts[] = {
        Default,
        {QStringLiteral("DejaVu Sans"), 14, {true, false, true, false}, 0x808000},
        {QStringLiteral("Liberation Serif"), 1638, {false, true, false, true}, 0x123456},
        // Hand-edited settings: another spelling, sizes out of the dialog's range, a high byte.
        {QStringLiteral("dejavu serif"), 0, {true, true, true, true}, std::int32_t(0x80000005)},
        {QStringLiteral("No Such Face"), 5000, {}, clWhite},
    };
    for (const tTitleFont& font : fonts) {
        TFontDialog dialog;
        dialog.setTitleFont(font);
        // The field keeps the given spelling, so "dejavu serif" is not turned into the installed
        // family's name.
        EXPECT_EQ(child<QLineEdit>(dialog, "edtFace")->text(), font.Name);
        EXPECT_EQ(dialog.titleFont(), font);
        dialog.show();
        dialog.accept(); // unchanged, so nothing to refuse
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << font.Name.toStdString();
        EXPECT_EQ(dialog.titleFont(), font);
    }
}

// Each case makes one change twice: on the dialog through its widgets, and on a copy of Default
// that becomes the expected font.
TEST_F(FontDialog, WhatTheUserChangesComesBack) {
    struct Case {
        const char* what;
        std::function<void(TFontDialog&)> change;
        std::function<void(tTitleFont&)> expect;
    };
    const Case cases[] = {
        {"face from the list",
         [](TFontDialog& d) {
             auto* list = child<QListWidget>(d, "lstFace");
             // value(0) gives a null item when nothing matches, where indexing an empty list would
             // be out of range.
             list->setCurrentItem(list->findItems(QStringLiteral("DejaVu Serif"), Qt::MatchExactly).value(0));
         },
         [](tTitleFont& f) {
             f.Name = QStringLiteral("DejaVu Serif");
         }},
        {"face typed in another case",
         [](TFontDialog& d) {
             auto* edit = child<QLineEdit>(d, "edtFace");
             edit->clear();
             QTest::keyClicks(edit, QStringLiteral("liberation mono"));
         },
         [](tTitleFont& f) {
             // A face typed in another case comes back in the installed family's spelling, unlike
             // a name that was given and never edited.
             f.Name = QStringLiteral("Liberation Mono");
         }},
        {"bold italic", [](TFontDialog& d) { child<QListWidget>(d, "lstStyle")->setCurrentRow(3); },
         [](tTitleFont& f) {
             // Row 3 of the style list sets both flags, while row 2 in the next case sets bold
             // alone.
             f.Style.bold = f.Style.italic = true;
         }},
        {"bold", [](TFontDialog& d) { child<QListWidget>(d, "lstStyle")->setCurrentRow(2); },
         [](tTitleFont& f) {
             f.Style.bold = true;
         }},
        {"size from the list",
         [](TFontDialog& d) {
             auto* list = child<QListWidget>(d, "lstSize");
             list->setCurrentItem(list->findItems(QStringLiteral("72"), Qt::MatchExactly).value(0));
         },
         [](tTitleFont& f) {
             f.Size = 72;
         }},
        {"size typed",
         [](TFontDialog& d) {
             auto* edit = child<QLineEdit>(d, "edtSize");
             edit->clear();
             // The keys arrive one by one, so the dialog passes through 1, 16 and 163 before the
             // size is complete.
             QTest::keyClicks(edit, QStringLiteral("1638"));
         },
         [](tTitleFont& f) {
             f.Size = 1638;
         }},
        {"strike-out and underline",
         [](TFontDialog& d) {
             child<QCheckBox>(d, "chkStrikeout")->setChecked(true);
             child<QCheckBox>(d, "chkUnderline")->setChecked(true);
         },
         [](tTitleFont& f) {
             f.Style.strikeOut = f.Style.underline = true;
         }},
        {"a standard colour", [](TFontDialog& d) { child<QComboBox>(d, "cmbColor")->setCurrentIndex(9); },
         [](tTitleFont& f) {
             f.Color = 0x0000FF;
         }},
    };
    for (const Case& c : cases) {
        TFontDialog dialog;
        dialog.setTitleFont(Default);
        dialog.show();
        c.change(dialog);
        tTitleFont expected = Default;
        c.expect(expected);
        EXPECT_EQ(dialog.titleFont(), expected) << c.what;
        // The sample label has to follow too, so a change that reaches only the returned font is
        // not enough.
        EXPECT_EQ(child<QLabel>(dialog, "lblSample")->font().bold(), expected.Style.bold) << c.what;
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << c.what;
    }
}

TEST_F(FontDialog, ACustomColourComesFromTheColourDialog) {
    for (const bool confirm : {true, false}) {
        TFontDialog dialog;
        dialog.setTitleFont(Default);
        auto* colors = child<QComboBox>(dialog, "cmbColor");
        // Has to be queued before the custom item is selected, because that selection opens the
        // colour dialog and does not return until it is closed.
        QTimer::singleShot(0, [confirm] {
            auto* colorDialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
            // Inside a lambda a failed ASSERT leaves only the lambda; the checks after the
            // selection still run.
            ASSERT_NE(colorDialog, nullptr);
            EXPECT_EQ(colorDialog->currentColor(), QColor(Qt::black)); // it starts on the font's colour
            colorDialog->setCurrentColor(QColor(0x12, 0x34, 0x56));
            confirm ? colorDialog->accept() : colorDialog->reject();
        });
        colors->setCurrentIndex(colors->count() - 1); // "Custom..."
        if (confirm) {
            // QColor takes red, green, blue, while the font's colour has red in the lowest byte:
            // 0x12, 0x34, 0x56 becomes 0x563412. The list shows the same colour red first, as
            // #123456.
            EXPECT_EQ(dialog.titleFont().Color, 0x563412);
            EXPECT_EQ(colors->currentText(), QStringLiteral("#123456"));
            EXPECT_EQ(child<QLabel>(dialog, "lblSample")->palette().color(QPalette::WindowText),
                      QColor(0x12, 0x34, 0x56));
        } else {
            EXPECT_EQ(dialog.titleFont().Color, clBlack);
            // After a cancel the list goes back to the item of the old colour, black, and does not
            // stay on the custom entry.
            EXPECT_EQ(colors->currentIndex(), 0);
        }
    }
}

// In each case accept() must leave the dialog open and its result other than Accepted, so bad
// input cannot reach the caller.
TEST_F(FontDialog, AFaceOrSizeThatCannotBeUsedIsRefused) {
    struct Case {
        const char* control;
        const char* typed;
    };
    const Case cases[] = {
        {"edtFace", "No Such Face"}, // only the face the dialog was given may be missing
        {"edtFace", ""},
        {"edtSize", "0"},
        {"edtSize", ""},
    };
    for (const Case& c : cases) {
        TFontDialog dialog;
        dialog.setTitleFont(Default);
        dialog.show();
        auto* edit = child<QLineEdit>(dialog, c.control);
        // The clearing matters by itself: for the cases with empty text no key follows, and the
        // empty field is what gets refused.
        edit->clear();
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        dialog.accept();
        EXPECT_TRUE(dialog.isVisible()) << c.control << " \"" << c.typed << '"';
        EXPECT_NE(dialog.result(), QDialog::Accepted) << c.control << " \"" << c.typed << '"';
    }
}

TEST_F(FontDialog, TextsFollowTheLanguageWhenShown) {
    struct Case {
        std::uint8_t language;
        QString set, close, color, black, custom;
    };
    const Case cases[] = {
        {0, QStringLiteral("Set"), QStringLiteral("Close"), QStringLiteral("Color:"), QStringLiteral("Black"),
         QStringLiteral("Custom...")},
        {1, QStringLiteral("Установить"), QStringLiteral("Закрыть"), QStringLiteral("Цвет:"),
         QStringLiteral("Чёрный"), QStringLiteral("Пользовательский...")},
    };
    for (const Case& c : cases) {
        TavoLanguage::setLanguageIndex(0);
        TFontDialog dialog; // made in English, shown in the language of the moment
        TavoLanguage::setLanguageIndex(c.language);
        dialog.show();
        EXPECT_EQ(child<QPushButton>(dialog, "btnSet")->text(), c.set);
        EXPECT_EQ(child<QPushButton>(dialog, "btnClose")->text(), c.close);
        EXPECT_EQ(child<QLabel>(dialog, "lblColor")->text(), c.color);
        auto* colors = child<QComboBox>(dialog, "cmbColor");
        // Black is the first item and the custom entry the last, so both ends of the list show
        // that its items are translated again, not just the labels.
        EXPECT_EQ(colors->itemText(0), c.black);
        EXPECT_EQ(colors->itemText(colors->count() - 1), c.custom);
    }
}

TEST_F(FontDialog, QtsRussianTranslatorGivesTheLabels) {
    qtTexts = std::make_unique<QTranslator>();
    // Stops the test if Qt's own Russian texts are not installed, as the label checks below depend
    // on them.
    ASSERT_TRUE(qtTexts->load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                              QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    TavoLanguage::setLanguageIndex(1);
    TFontDialog dialog;
    QCoreApplication::installTranslator(qtTexts.get()); // a language change must keep our buttons
    dialog.show();
    // The language change reaches the widgets as an event, so pending events are handled before
    // the texts are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(child<QLabel>(dialog, "lblFace")->text(), QStringLiteral("&Шрифт"));
    EXPECT_EQ(child<QCheckBox>(dialog, "chkStrikeout")->text(), QStringLiteral("Зачёр&кнутый"));
    EXPECT_EQ(child<QPushButton>(dialog, "btnSet")->text(), QStringLiteral("Установить"));
    EXPECT_EQ(child<QPushButton>(dialog, "btnClose")->text(), QStringLiteral("Закрыть"));
}

TEST_F(FontDialog, TheChooserAnswersAndKeepsTheConfirmedScript) {
    const tTitleFont current{QStringLiteral("DejaVu Sans"), 11, {}, clBlack};
    tFontDialogChooser chooser;
    QFontDatabase::WritingSystem offered = QFontDatabase::Any;
    bool bold = false, confirm = false;
    QFontDatabase::WritingSystem pick = QFontDatabase::Any;
    // One hook serves all three calls. It captures by reference, so each call sees the values of
    // pick, bold and confirm set just before it.
    chooser.setDialogHook([&](TFontDialog& dialog) {
        EXPECT_TRUE(dialog.isVisible());
        // Read before the script is changed below, so it is what the chooser offered and not what
        // this hook picks.
        offered = dialog.writingSystem();
        if (bold)
            child<QListWidget>(dialog, "lstStyle")->setCurrentRow(2);
        auto* scripts = child<QComboBox>(dialog, "cmbScript");
        // findData gives -1 for a script that is not in the list, which the next check reports by
        // the script's name.
        const int index = scripts->findData(int(pick));
        ASSERT_GE(index, 0) << QFontDatabase::writingSystemName(pick).toStdString();
        scripts->setCurrentIndex(index);
        confirm ? dialog.accept() : dialog.reject();
    });

    // A confirmed Cyrillic, a cancelled Greek, then Latin: each dialog offers the last confirmed.
    confirm = true;
    pick = QFontDatabase::Cyrillic;
    // The script is not part of the returned font, so confirming another one alone gives back the
    // font as it was.
    EXPECT_EQ(chooser.ChooseFont(current, nullptr), current);
    EXPECT_EQ(offered, QFontDatabase::Latin);

    confirm = false;
    pick = QFontDatabase::Greek;
    bold = true;
    // The hook also made the font bold here; a cancel drops that together with the script and
    // returns no font.
    EXPECT_EQ(chooser.ChooseFont(current, nullptr), std::nullopt);
    EXPECT_EQ(offered, QFontDatabase::Cyrillic);

    confirm = true;
    pick = QFontDatabase::Latin;
    tTitleFont expected = current;
    expected.Style.bold = true;
    EXPECT_EQ(chooser.ChooseFont(current, nullptr), expected);
    // Still Cyrillic: the Greek picked in the cancelled dialog was not remembered.
    EXPECT_EQ(offered, QFontDatabase::Cyrillic);
}

} // namespace
