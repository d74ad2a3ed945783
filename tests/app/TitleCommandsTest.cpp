/*
 * Drives the main window's title commands through their actions and buttons, then checks the
 * settings file, the document's layout and the composed picture. The fixture writes an ini file,
 * opens a window on it and loads one 1500 by 260 picture. Title settings live in three places that
 * the tests tell apart: the ini file, the settings in memory, and the document's own look, which
 * the preview and saving follow. Many tests also render the same title with ornalis-title and
 * compare the two PNG files byte for byte. Dialog tests install their hook or answer before the
 * command that opens the dialog.
 */
#include "support/MainWindowHarness.h"
#include "support/PictureFiles.h"

#include "app/TitleCommands.h"
#include "title/TextMeasure.h"
#include "title/ui/TColorChooserDialog.h"
#include "title/ui/TFontDialog.h"
#include "title/ui/TfrmBorder.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>

namespace {

// A wide picture, so that the preview scrolls sideways, with a stored border of 4 in red.
class TitleCommands : public MainWindow {
protected:
    void SetUp() override {
        MainWindow::SetUp();
        // The ini file has to stand before open() is called on its path. It has no entries for
        // font, alignment, location or background, so those start at their defaults, and several
        // tests rely on that.
        folder.write(QStringLiteral("ornalis.ini"), "[Parameters]\nLanguage=0\nShow=0\n"
                                                    "[Border]\nColor=255\nSize=4\n");
        window = open(iniPath());
        source = folder.path(QStringLiteral("wide.png"));
        // The size is used as plain numbers in later expectations: 1500 in the right-aligned text
        // position, 260 in the strip's top and in the canvas height.
        TestPictures::SaveAs(TestPictures::Photo(1500, 260), TavoUnitGraphics::stPng, tImageParams{}, source);
        // Opened the way "ornalis FILE" opens it, at the first activation, so that nothing of the
        // start is left to happen while a test's dialog runs.
        window->setStartFile(source);
        window->resize(666, 444);
        window->show();
        QDeadlineTimer deadline(30000);
        // Loading needs the event loop, so the wait runs it in slices of 20 ms, for 30 seconds at
        // most. A timeout is not reported here but by the assertion at the end of SetUp.
        while (!window->PictureLoaded() && !deadline.hasExpired())
            QTest::qWait(20);
        edText(*window)->setText(QStringLiteral("Summer & sea"));
        // Cleared after the title is typed, so that a later Modified() can be put down to the
        // command under test.
        window->setModified(false);
        ASSERT_TRUE(window->PictureLoaded());
    }

    QAction* item(const char* name) const { return window->action(name); }
    QByteArray stored() const { return folder.read(QStringLiteral("ornalis.ini")); }
    QString iniPath() const { return folder.path(QStringLiteral("ornalis.ini")); }
    // An action without the property counts as unmarked, since an invalid QVariant converts to
    // false.
    bool marked(const char* name) const { return item(name)->property("marked").toBool(); }

    // Saves through the save dialog as PNG and compares the file with ornalis-title's for the same
    // settings file and title (and the options given, for what lives in memory only).
    void expectSameFileAsTheTitleTool(const char* what, const QStringList& options = {}) {
        const QString saved = folder.path(QStringLiteral("window.png"));
        // Some tests come here several times with the same two file names. Removing the old file
        // first keeps a failed save from being hidden by the previous round's output, and the
        // tool's file is treated the same way below.
        QFile::remove(saved);
        saveAs(4, saved);
        window->SaveClick();
        const QString tool = folder.path(QStringLiteral("tool.png"));
        QFile::remove(tool);
        QByteArray err;
        // The tool gets the ini file rather than the values, so a match shows both that the window
        // stored its settings and that the two programs draw them alike.
        const int code = TestPictures::Run(QStringLiteral(ORNALIS_TITLE_EXECUTABLE),
                                           QStringList{QStringLiteral("--settings"), iniPath(),
                                                       QStringLiteral("-t"), edText(*window)->text()} +
                                               options + QStringList{QStringLiteral("-o"), tool, source},
                                           nullptr, &err);
        ASSERT_EQ(code, 0) << err.toStdString();
        const QByteArray mine = folder.read(QStringLiteral("window.png"));
        // Without this check, two empty results would compare as equal.
        ASSERT_FALSE(mine.isEmpty()) << what;
        EXPECT_EQ(mine, folder.read(QStringLiteral("tool.png"))) << what;
    }

    // The settings file refuses every write from now on: a folder stands where it was.
    void refuseWrites() {
        QFile::remove(iniPath());
        // With a directory under the ini file's name, opening that path for writing fails,
        // whatever rights the user running the test has.
        ASSERT_TRUE(QDir().mkpath(iniPath()));
    }

    QScrollBar* horizontal() const { return scrollBox(*window)->horizontalScrollBar(); }
    QScrollBar* vertical() const { return scrollBox(*window)->verticalScrollBar(); }
    QRgb composedPixel(int x, int y) const { return composed().pixel(x, y); }
    // What Save writes, in memory.
    QImage composed() const {
        return TestPictures::Composed(window->document().composition(), window->document().picture());
    }

    std::unique_ptr<TfrmOrnalis> window;
    QString source;
};

// The user's choice in a list: the item, and the list's signal of a choice made by hand.
void choose(QComboBox* list, int index) {
    // Setting the index from code does not emit activated(), which Qt keeps for choices made by
    // the user, so the signal is emitted by hand after the index is in place.
    list->setCurrentIndex(index);
    emit list->activated(index);
}

template <typename T> T* child(QWidget& dialog, const char* name) {
    auto* widget = dialog.findChild<T*>(QString::fromLatin1(name));
    // A missing widget is recorded as a failure under its name, and null is returned to the
    // caller.
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

TEST_F(TitleCommands, AlignmentMarksScrollsAndWritesOnlyWhenItChanges) {
    // With no room to scroll, left, right and centre would all give position 0 and the scroll
    // checks below would prove nothing.
    ASSERT_GT(horizontal()->maximum(), 0) << "the picture must be wider than the window";
    EXPECT_TRUE(marked("pmCenter"));
    const QByteArray before = stored();

    item("pmCenter")->trigger(); // already chosen: nothing at all
    EXPECT_EQ(stored(), before);
    EXPECT_FALSE(window->Modified());

    // The order matters: the window starts centred, and each case must differ from the one before
    // it. With pmCenter first, the command would be a repeat and leave Modified() false.
    const struct {
        const char* name;
        int alignment;
        int (*expectedScroll)(int maximum, int centre);
    } cases[] = {
        {"pmRight", 1,
         [](int maximum, int) {
             return maximum;
         }},
        {"pmLeft", 0,
         [](int, int) {
             return 0;
         }},
        {"pmCenter", 2,
         [](int, int centre) {
             return centre;
         }},
    };
    for (const auto& c : cases) {
        window->setModified(false);
        item(c.name)->trigger();
        EXPECT_TRUE(window->Modified()) << c.name;
        // Exactly one of the three marks may be set. The QByteArray makes this a comparison of the
        // text, not of two pointers.
        for (const char* other : {"pmLeft", "pmRight", "pmCenter"})
            EXPECT_EQ(marked(other), QByteArray(other) == c.name) << c.name << " " << other;
        // A scroll bar keeps its value within its range, so the expected position is clamped the
        // same way before it is compared.
        EXPECT_EQ(horizontal()->value(),
                  std::clamp(c.expectedScroll(horizontal()->maximum(), window->centerScroll()), 0,
                             horizontal()->maximum()))
            << c.name;
        // Written together with the unchanged location.
        EXPECT_TRUE(stored().contains("Alignment=" + QByteArray::number(c.alignment) + "\nLocation=1\n"))
            << stored().toStdString();
        EXPECT_EQ(window->document().look().Alignment, c.alignment);
        if (c.alignment == 1) {
            // The text's left edge is counted within the picture's width, without the border:
            // right-aligned text starts at 1500 minus its own width, left-aligned text at 0.
            EXPECT_EQ(window->document().layout().textLeft,
                      1500 -
                          TavoUnit::TextWidthOf(QStringLiteral("Summer & sea"), window->document().font()));
        } else if (c.alignment == 0) {
            EXPECT_EQ(window->document().layout().textLeft, 0);
        }
        expectSameFileAsTheTitleTool(c.name);
    }
}

TEST_F(TitleCommands, LocationMovesTheStripScrollsAndWrites) {
    const int border = window->document().layout().border;
    item("pmAbove")->trigger();
    EXPECT_TRUE(marked("pmAbove"));
    EXPECT_FALSE(marked("pmBelow"));
    EXPECT_TRUE(window->Modified());
    EXPECT_EQ(vertical()->value(), 0);
    // With the border of 4, the strip starts at 4 when it is above the picture and at 4 + 260 =
    // 264 when it is below.
    EXPECT_EQ(window->document().layout().strip.top(), border);
    EXPECT_TRUE(stored().contains("Alignment=2\nLocation=0\n")) << stored().toStdString();
    expectSameFileAsTheTitleTool("above");

    const QByteArray before = stored();
    window->setModified(false);
    // Choosing the location already in force must neither write the file nor mark the picture as
    // modified.
    item("pmAbove")->trigger();
    EXPECT_EQ(stored(), before);
    EXPECT_FALSE(window->Modified());

    item("pmBelow")->trigger();
    EXPECT_TRUE(marked("pmBelow"));
    EXPECT_EQ(vertical()->value(), vertical()->maximum());
    EXPECT_EQ(window->document().layout().strip.top(), border + 260);
    EXPECT_TRUE(stored().contains("Location=1\n"));
    expectSameFileAsTheTitleTool("below");
}

TEST_F(TitleCommands, BackgroundColoursStandardCustomAndTheBorders) {
    auto colors = std::make_unique<tColorChooserDialog>(window->document().look().Background);
    // The window takes over ownership of the chooser in the next line; the reference stays usable
    // for changing hooks because moving a unique_ptr does not move the object.
    tColorChooserDialog& dialog = *colors;
    window->setColorChooser(std::move(colors));
    const QPoint inStrip(4 + 1, 4 + 260 + 1); // the strip's top-left pixel, left of the centred title

    item("pm_10")->trigger(); // Red
    // Colours are stored as one number with red in the low byte: 255 is 0x0000FF, pure red, and
    // the 65280 further down is 0x00FF00, pure green.
    EXPECT_TRUE(stored().contains("Background=255\n")) << stored().toStdString();
    EXPECT_TRUE(window->Modified());
    EXPECT_EQ(composedPixel(inStrip.x(), inStrip.y()), qRgb(255, 0, 0));
    expectSameFileAsTheTitleTool("red");

    // Custom..., cancelled: nothing changes, nothing is written. The dialog opened on the
    // stored background colour.
    QColor offered;
    dialog.setDialogHook([&](QColorDialog& d) {
        offered = d.currentColor();
        d.reject();
    });
    const QByteArray before = stored();
    window->setModified(false);
    // The background is red by now, yet the dialog is expected to offer white: the chooser goes by
    // its own last colour, and picking a standard colour from the menu does not change that.
    item("pm_0")->trigger();
    EXPECT_EQ(offered, QColor(255, 255, 255)); // white, the background when the window was made
    EXPECT_EQ(stored(), before);
    EXPECT_FALSE(window->Modified());

    // Custom..., a standard colour confirmed: stored as that value, and offered next time.
    dialog.setDialogHook([](QColorDialog& d) {
        d.setCurrentColor(QColor(0, 255, 0));
        d.accept();
    });
    item("pm_0")->trigger();
    EXPECT_TRUE(stored().contains("Background=65280\n")) << stored().toStdString();
    EXPECT_EQ(composedPixel(inStrip.x(), inStrip.y()), qRgb(0, 255, 0));
    dialog.setDialogHook([&](QColorDialog& d) {
        offered = d.currentColor();
        d.reject();
    });
    // The chooser's memory changes on a confirmed choice: green was accepted in the round before,
    // so green is offered here.
    item("pm_0")->trigger();
    EXPECT_EQ(offered, QColor(0, 255, 0));

    // The border's colour (the stored red) becomes the background.
    item("pm_16")->trigger();
    item("pmBorder")->trigger();
    EXPECT_TRUE(stored().contains("Background=255\n")) << stored().toStdString();
    EXPECT_EQ(composedPixel(inStrip.x(), inStrip.y()), qRgb(255, 0, 0));
    expectSameFileAsTheTitleTool("border colour");
}

TEST_F(TitleCommands, TheFontDialogsChoiceReachesThePreviewAndTheFile) {
    auto fonts = std::make_unique<tFontDialogChooser>();
    tFontDialogChooser& chooser = *fonts;
    window->titleCommands().setFontChooser(std::move(fonts));
    const int lineHeight = window->document().layout().lineHeight;

    tTitleFont offered;
    chooser.setDialogHook([&](TFontDialog& d) {
        offered = d.titleFont();
        d.reject();
    });
    const QByteArray before = stored();
    item("pmFont")->trigger();
    // The ini file has no font entries, so the dialog must open on the font of default-constructed
    // settings.
    EXPECT_EQ(offered, TitleFontOf(tTitleSettings{}));
    EXPECT_EQ(stored(), before);

    chooser.setDialogHook([](TFontDialog& d) {
        auto* faces = child<QListWidget>(d, "lstFace");
        // value(0) gives null when the font is not in the list, where indexing an empty list would
        // be out of bounds.
        faces->setCurrentItem(faces->findItems(QStringLiteral("DejaVu Sans"), Qt::MatchExactly).value(0));
        child<QListWidget>(d, "lstStyle")->setCurrentRow(2); // bold
        auto* size = child<QLineEdit>(d, "edtSize");
        size->clear();
        // Real key events go through the field's own input handling and emit textEdited(), which
        // setText() would not do.
        QTest::keyClicks(size, QStringLiteral("28"));
        child<QCheckBox>(d, "chkUnderline")->setChecked(true);
        child<QComboBox>(d, "cmbColor")->setCurrentIndex(4); // Navy
        d.accept();
    });
    item("pmFont")->trigger();
    const tTitleSettings& look = window->document().look();
    EXPECT_EQ(look.Name, QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(look.Size, 28);
    EXPECT_TRUE(look.Style.bold);
    EXPECT_TRUE(look.Style.underline);
    // Navy has 128 in blue alone, and blue is the high byte: 0x800000, written to the file as
    // 8388608.
    EXPECT_EQ(look.Color, 0x800000);
    EXPECT_TRUE(stored().contains("Color=8388608\nName=DejaVu Sans\nSize=28\nStyle=1010\n"))
        << stored().toStdString();
    EXPECT_GT(window->document().layout().lineHeight, lineHeight); // the preview follows
    EXPECT_TRUE(window->Modified());
    expectSameFileAsTheTitleTool("font");
}

TEST_F(TitleCommands, DefaultsComeBackButTheStoredBorderStays) {
    // A border set in this run, as the border command does.
    window->context().settings.Title.BorderSize = 30;
    window->context().settings.Title.BorderColor = 0x00FF00;
    // The border is kept in the settings in memory, in the file and in the document, so all three
    // are set here; changing the settings alone would leave the document's border as it was.
    window->context().settingsFile.SaveBorderSettings(window->context().settings);
    window->document().setBorder(30, 0x00FF00);
    // Alignment, location, background and title are moved away first, so that finding the defaults
    // afterwards shows that the command put them back.
    item("pmRight")->trigger();
    item("pmAbove")->trigger();
    item("pm_5")->trigger();
    edText(*window)->setText(QStringLiteral("My title"));

    item("pmDefault")->trigger();
    const QByteArray file = stored();
    for (const char* key : {"Alignment=2\n", "Location=1\n", "Background=16777215\n", "Color=0\n",
                            "Name=Times New Roman\n", "Size=11\n", "Style=0\n"})
        EXPECT_TRUE(file.contains(key)) << key << "\n" << file.toStdString();
    // The file keeps the border set above, green (0x00FF00 = 65280) and 30 wide, although the
    // window now shows another one.
    EXPECT_TRUE(file.contains("[Border]\nColor=65280\nSize=30\n")) << file.toStdString();

    // Until the next start the window shows the default white border of 5.
    EXPECT_EQ(window->document().layout().border, 5);
    EXPECT_EQ(composedPixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(edText(*window)->text(), QStringLiteral("Please enter a value of \u201CTitle\u201D"));
    EXPECT_TRUE(marked("pmCenter"));
    EXPECT_TRUE(marked("pmBelow"));
    EXPECT_FALSE(marked("pmRight"));
    EXPECT_FALSE(marked("pmAbove"));
    EXPECT_EQ(vertical()->value(), vertical()->maximum());
    EXPECT_TRUE(window->Modified());
    // The ini file still says 30 and green, so the tool must be told the window's border of 5 in
    // white, or the two pictures would differ in size.
    expectSameFileAsTheTitleTool("defaults", {QStringLiteral("--border"), QStringLiteral("5"),
                                              QStringLiteral("--border-color"), QStringLiteral("White")});
}

TEST_F(TitleCommands, ARefusedWriteEndsTheCommandAtTheWrite) {
    auto fonts = std::make_unique<tFontDialogChooser>();
    fonts->setDialogHook([](TFontDialog& d) {
        auto* size = child<QLineEdit>(d, "edtSize");
        size->clear();
        QTest::keyClicks(size, QStringLiteral("40"));
        d.accept();
    });
    window->titleCommands().setFontChooser(std::move(fonts));
    const tTitleLayout before = window->document().layout();
    // Called after the window has read its settings and the layout has been noted, so that only
    // the writes that follow are refused.
    refuseWrites();

    item("pmFont")->trigger();
    EXPECT_EQ(settings.Title.Size, 40);             // taken into memory...
    EXPECT_NE(window->document().look().Size, 40);  // ...but not into what is shown and saved
    EXPECT_EQ(window->document().layout(), before); // and the preview was not brought up to date
    ASSERT_EQ(messages.systemBoxes.size(), 1u);
    EXPECT_TRUE(messages.systemBoxes[0].text.contains(QStringLiteral("SettingsWriteError")));
    EXPECT_TRUE(folder.read(QStringLiteral("ornalis.log")).contains("Unable to write to"));
    EXPECT_FALSE(window->Busy());
    // Typing and saving keep to what the preview shows: the old font, in the old strip.
    const QImage strip = window->document().composition().strip;
    // A new title forms the strip again. Its height must still be that of the old font, although
    // the settings in memory already say 40.
    edText(*window)->setText(QStringLiteral("Summer & sea!"));
    EXPECT_EQ(window->document().composition().strip.height(), strip.height());
    EXPECT_EQ(composed().size(), before.canvas);

    item("pmLeft")->trigger(); // the mark moves, the write is refused, the program goes on
    EXPECT_EQ(messages.systemBoxes.size(), 2u);
    EXPECT_EQ(window->workMode(), tWorkMode::Ready);
}

TEST_F(TitleCommands, AClickOnTextSelectsTheWholeTitle) {
    edText(*window)->deselect();
    QTest::mouseClick(lblText(*window), Qt::LeftButton);
    EXPECT_EQ(edText(*window)->selectedText(), QStringLiteral("Summer & sea"));
    // Focus is demanded only while the window is active, since a test platform may not activate it
    // at all.
    EXPECT_TRUE(edText(*window)->hasFocus() || !window->isActiveWindow());
}

TEST_F(TitleCommands, TheRealColourDialogSaysSetAndClose) {
    tColorChooserDialog chooser(0x00FFFF);
    QString ok, cancel;
    QColor start;
    chooser.setDialogHook([&](QColorDialog& d) {
        // The button box can be found because the dialog is Qt's own; a native one would have no
        // such child widgets.
        const auto* box = d.findChild<QDialogButtonBox*>();
        ASSERT_NE(box, nullptr);
        ok = box->button(QDialogButtonBox::Ok)->text();
        cancel = box->button(QDialogButtonBox::Cancel)->text();
        start = d.currentColor();
        EXPECT_TRUE(d.testOption(QColorDialog::DontUseNativeDialog));
        d.reject();
    });
    EXPECT_FALSE(chooser.ChooseColor(nullptr).has_value());
    EXPECT_EQ(ok, QStringLiteral("Set"));
    EXPECT_EQ(cancel, QStringLiteral("Close"));
    EXPECT_EQ(start, QColor(255, 255, 0)); // 0x00FFFF is yellow: red in the low byte

    // The same chooser is used again after the language changes, so the button texts must be
    // chosen when the dialog opens, not when the chooser is made.
    TavoLanguage::setLanguageIndex(1);
    EXPECT_FALSE(chooser.ChooseColor(nullptr).has_value());
    EXPECT_EQ(ok, QStringLiteral("Установить"));
    EXPECT_EQ(cancel, QStringLiteral("Закрыть"));
}

} // namespace

namespace {

TEST_F(TitleCommands, TheBorderButtonOpensTheDialogAndThePreviewFollowsOnlyASet) {
    auto* border = window->findChild<QToolButton*>(QStringLiteral("btnEdge_E"));
    ASSERT_NE(border, nullptr);
    const QByteArray before = stored();
    const tTitleLayout layout = window->document().layout();

    // Closed without Set: nothing changes, the preview is not formed again.
    bool seen = false;
    answer([&](QWidget* w) {
        auto* dialog = qobject_cast<TfrmBorder*>(w);
        seen = dialog != nullptr;
        if (!dialog)
            return;
        // A width is picked and then abandoned, so the checks below show that a choice in the list
        // has no effect until Set is pressed. In this list the index equals the width, as the
        // Size=20 further down shows.
        choose(dialog->cmbSize(), 20);
        dialog->btnClose()->click();
    });
    border->click();
    EXPECT_TRUE(seen);
    EXPECT_EQ(stored(), before);
    EXPECT_FALSE(window->Modified());
    EXPECT_EQ(window->document().layout(), layout);

    // Set: [Border] written, the preview and the file show the new border.
    answer([&](QWidget* w) {
        auto* dialog = qobject_cast<TfrmBorder*>(w);
        ASSERT_NE(dialog, nullptr);
        choose(dialog->cmbSize(), 20);
        choose(dialog->cmbColor(), 12); // Yellow
        dialog->btnSet()->click();
    });
    window->findChild<QToolButton*>(QStringLiteral("btnEdge_R"))->click(); // the twin acts the same
    // Yellow is red plus green, 0x00FFFF, which is 65535 in the file.
    EXPECT_TRUE(stored().contains("[Border]\nColor=65535\nSize=20\n")) << stored().toStdString();
    EXPECT_TRUE(window->Modified());
    EXPECT_EQ(window->document().layout().border, 20);
    // The border counts on both sides: 1500 + 2 * 20 = 1540 wide, and 260 + 40 plus one line of
    // text high. The line height noted earlier still holds because the font has not changed.
    EXPECT_EQ(window->document().layout().canvas, QSize(1500 + 40, 260 + 40 + layout.lineHeight));
    EXPECT_EQ(composedPixel(0, 0), qRgb(255, 255, 0));
    expectSameFileAsTheTitleTool("border");
}

TEST_F(TitleCommands, ARefusedBorderWriteKeepsThePreviewAndLogs) {
    const tTitleLayout layout = window->document().layout();
    refuseWrites();
    answer([&](QWidget* w) {
        auto* dialog = qobject_cast<TfrmBorder*>(w);
        ASSERT_NE(dialog, nullptr);
        choose(dialog->cmbSize(), 17);
        dialog->btnSet()->click();
    });
    window->findChild<QToolButton*>(QStringLiteral("btnEdge_E"))->click();
    ASSERT_EQ(messages.systemBoxes.size(), 1u);
    EXPECT_TRUE(folder.read(QStringLiteral("ornalis.log")).contains("Unable to write to"));
    EXPECT_EQ(settings.Title.BorderSize, 17);       // the new width was taken before the write failed
    EXPECT_EQ(window->document().layout(), layout); // the preview and the saved file keep the old one
    // The document still has the 4 from the ini file while the settings in memory say 17: the look
    // is brought up to date only after a successful write.
    EXPECT_EQ(window->document().look().BorderSize, 4);
    EXPECT_FALSE(window->Busy());
}

TEST_F(TitleCommands, TheBorderButtonIsRefusedWhileBusy) {
    window->SetWorkMode(tWorkMode::Saving);
    window->findChild<QToolButton*>(QStringLiteral("btnEdge_E"))->click();
    ASSERT_EQ(messages.msgBoxes.size(), 1u);
    EXPECT_EQ(messages.msgBoxes[0].kind, 0);
    EXPECT_EQ(messages.msgBoxes[0].text, QStringLiteral("Program in the process.\rRequest is ignored."));
    // The refusal must come instead of the dialog, so no modal window may be left open after the
    // click.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The busy mode was set by hand with no save running, so nothing else would end it before the
    // window is torn down.
    window->SetWorkMode(tWorkMode::Ready);
}

} // namespace
