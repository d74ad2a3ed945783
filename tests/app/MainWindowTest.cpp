#include "support/MainWindowHarness.h"
#include "support/PictureFiles.h"

#include "controls/WindowHelpers.h"
#include "settings/TavoMessagesTexts.h"

#include <QLayout>
#include <QMenuBar>
#include <QSet>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include <sys/resource.h>
#include <sys/stat.h>

#include "app/StartUp.h"
#include "common/SafeFile.h"
#include "dialogs/TfrmLoading.h"

namespace {

TEST_F(MainWindow, FirstStartCreatesTheSettingsFileWithOnlyTheLanguage) {
    const auto window = open(ini());
    EXPECT_EQ(folder.read(QStringLiteral("ornalis.ini")), QByteArray("[Parameters]\nLanguage=0\n"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Creating an image with the title."));
    EXPECT_FALSE(window->Modified());
    EXPECT_FALSE(window->Busy());
    EXPECT_GE(window->minimumWidth(), 432);
    EXPECT_GE(window->minimumHeight(), 191);
    EXPECT_EQ(lblSize(*window)->text(), QStringLiteral("Unknown"));
    EXPECT_FALSE(window->action("mnSave")->isEnabled());
    EXPECT_FALSE(window->action("mnProperties")->isEnabled());
    EXPECT_FALSE(window->action("mnEnglish")->isEnabled());
    EXPECT_TRUE(window->action("mnRussian")->isEnabled());
}

TEST_F(MainWindow, TheSplashIsHiddenAndFreedAtTheFirstActivation) {
    const auto window = open(ini());
    auto splash = std::make_unique<TfrmLoading>();
    splash->show();
    const QPointer<TfrmLoading> seen = splash.get();
    StartUp::HandSplashToMainWindow(*window, std::move(splash));
    EXPECT_TRUE(seen && seen->isVisible()) << "kept until the main window is activated";
    window->show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return seen.isNull(); }, 5000));
}

TEST_F(MainWindow, LaterStartsLeaveTheFileAloneAndRestoreRussian) {
    const QByteArray text = "[Parameters]\nLanguage=1\n[Image Params]\nJPG_Quality=75\n";
    folder.write(QStringLiteral("ornalis.ini"), text);
    const auto window = open(ini());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Создание изображения с названием."));
    EXPECT_EQ(window->menus().toolbarPages()->currentIndex(), 1);
    EXPECT_EQ(window->action("mnProperties")->text(), QStringLiteral("Cвойства...        "));
    EXPECT_EQ(settings.ImageParams.JPG_Quality, 75);
    EXPECT_TRUE(settings.ImageParamsSaved);
    EXPECT_EQ(folder.read(QStringLiteral("ornalis.ini")), text);
}

TEST_F(MainWindow, ARefusedFirstWriteIsReportedAndSetUpCompletes) {
    const QString blocker = folder.write(QStringLiteral("file"), "x");
    const auto window = open(blocker + QStringLiteral("/ornalis.ini"), 0);
    ASSERT_EQ(messages.systemBoxes.size(), 1u);
    EXPECT_TRUE(messages.systemBoxes[0].text.contains(QStringLiteral("SettingsWriteError")));
    EXPECT_TRUE(folder.read(QStringLiteral("ornalis.log")).contains("Unable to write to "));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Creating an image with the title."));
}

TEST_F(MainWindow, LanguageSwitchBothWays) {
    const auto window = open(ini());
    edText(*window)->setText(Lang(uData::txtTitlePrompt)); // the English prompt
    lblSize(*window)->setText(QStringLiteral("650x506"));
    window->action("mnRussian")->trigger();
    EXPECT_TRUE(settings.Language);
    EXPECT_EQ(folder.read(QStringLiteral("ornalis.ini")), QByteArray("[Parameters]\nLanguage=1\n"));
    EXPECT_EQ(edText(*window)->text(), QStringLiteral("Пожалуйста, введите значение \u201CНазвание\u201D"));
    EXPECT_EQ(lblSize(*window)->text(), QStringLiteral("Неизвестно"));
    EXPECT_EQ(window->menus().toolbarPages()->currentIndex(), 1);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Создание изображения с названием."));

    edText(*window)->setText(QStringLiteral("My own title")); // a typed title stays
    window->action("mnEnglish")->trigger();
    EXPECT_FALSE(settings.Language);
    EXPECT_EQ(edText(*window)->text(), QStringLiteral("My own title"));
    EXPECT_EQ(lblSize(*window)->text(), QStringLiteral("Unknown"));
    EXPECT_EQ(window->menus().toolbarPages()->currentIndex(), 0);
}

TEST_F(MainWindow, HebrewSystemsHaveNoLanguageMenu) {
    TavoLanguage::setCodePageClass(2);
    const auto window = open(ini(), 2);
    const QMenu* language = window->findChild<QMenu*>(QStringLiteral("mnLanguage"));
    ASSERT_NE(language, nullptr);
    EXPECT_FALSE(language->menuAction()->isVisible());
}

TEST_F(MainWindow, ShowWarningsWritesTheSettingsFile) {
    const auto window = open(ini());
    window->action("mnShow")->trigger();
    EXPECT_FALSE(settings.Show);
    EXPECT_EQ(folder.read(QStringLiteral("ornalis.ini")), QByteArray("[Parameters]\nLanguage=0\nShow=0\n"));
    window->action("mnShow")->trigger();
    EXPECT_EQ(folder.read(QStringLiteral("ornalis.ini")), QByteArray("[Parameters]\nLanguage=0\nShow=1\n"));
}

TEST_F(MainWindow, WorkModesShowTheMessageAndSetBusy) {
    const auto window = open(ini());
    window->SetWorkMode(tWorkMode(3));
    EXPECT_TRUE(window->Busy());
    EXPECT_EQ(lblMessages(*window)->text(), QStringLiteral("Saving..."));
    window->SetWorkMode(tWorkMode(6));
    EXPECT_FALSE(window->Busy());
    window->SetWorkMode(tWorkMode(9)); // any other code only records itself
    EXPECT_EQ(window->workMode(), tWorkMode(9));
    EXPECT_FALSE(window->Busy());
}

// In work modes 2 to 5 the hourglass shows wherever the pointer is over the window: the message
// label, the status line and its path take the cursor of the panels under them, none has its
// own; mode 6 gives them all the arrow back.
TEST_F(MainWindow, TheHourglassCoversTheWholeWindowWhileItWorks) {
    const auto window = open(ini());
    const auto sameAsWindow = [&](QWidget* w) {
        const QCursor a = w->cursor(), b = window->cursor();
        return a.shape() == b.shape() && a.pixmap().toImage() == b.pixmap().toImage();
    };
    for (const int mode : {2, 3, 4, 5}) {
        window->SetWorkMode(tWorkMode(mode));
        EXPECT_FALSE(lblMessages(*window)->testAttribute(Qt::WA_SetCursor)) << mode;
        for (QWidget* w : {static_cast<QWidget*>(lblMessages(*window)),
                           static_cast<QWidget*>(lblSize(*window)), static_cast<QWidget*>(lblPath(*window))})
            EXPECT_TRUE(sameAsWindow(w)) << mode << " " << w->objectName().toStdString();
        window->SetWorkMode(tWorkMode::Ready);
        EXPECT_TRUE(sameAsWindow(lblPath(*window)));
    }
}

// Speed buttons are clicked, never focused: Space after a cancelled dialog cannot reach Exit.
TEST_F(MainWindow, TheToolbarButtonsNeverTakeTheFocus) {
    const auto window = open(ini());
    const QList<QToolButton*> buttons = window->findChildren<QToolButton*>();
    EXPECT_GE(buttons.size(), 10);
    for (const QToolButton* b : buttons)
        EXPECT_EQ(b->focusPolicy(), Qt::NoFocus) << b->objectName().toStdString();
}

// The smallest size holds with or without a picture: the big labels' texts are cut, not
// laid out at the window's cost, in both languages.
TEST_F(MainWindow, TheEmptyWindowCanBeMadeAsSmallAsAny) {
    for (const bool russian : {false, true}) {
        const auto window = open(ini());
        if (russian)
            window->action("mnRussian")->trigger();
        QApplication::processEvents();
        // A layout whose height depends on its width has the window system hold the window at
        // that height: wrapped text anywhere in it would set the window's smallest height.
        EXPECT_FALSE(window->layout()->hasHeightForWidth()) << russian;
        EXPECT_EQ(window->minimumSize(), QSize(432, 191)) << russian;
        window->resize(432, 191);
        EXPECT_EQ(window->size(), QSize(432, 191)) << russian;
        // The size after the layout has run again, as after a language switch or a resize.
        QApplication::processEvents();
        EXPECT_EQ(window->size(), QSize(432, 191)) << russian;
    }
}

// Help stands at the right end in a bar of its own; the arrow keys still go round every menu:
// from the last menu on the left to Help, from Help round to File, and back.
TEST_F(MainWindow, TheArrowKeysGoRoundEveryMenuHelpIncluded) {
    const auto window = open(ini());
    window->show();
    QMenuBar* bar = window->menus().menuBar();
    auto* corner = qobject_cast<QMenuBar*>(bar->cornerWidget(Qt::TopRightCorner));
    ASSERT_NE(corner, nullptr);
    QList<QAction*> left;
    for (QAction* a : bar->actions())
        if (a->isVisible() && a->menu())
            left << a;
    ASSERT_GE(left.size(), 2);
    QAction* help = corner->actions().first();
    const auto press = [](int key) {
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr);
        QTest::keyClick(popup, Qt::Key(key));
    };
    bar->setActiveAction(left.last());
    press(Qt::Key_Right);
    EXPECT_EQ(corner->activeAction(), help);
    EXPECT_TRUE(help->menu()->isVisible());
    press(Qt::Key_Right);
    EXPECT_EQ(bar->activeAction(), left.first());
    EXPECT_TRUE(left.first()->menu()->isVisible());
    press(Qt::Key_Left);
    EXPECT_EQ(corner->activeAction(), help);
    press(Qt::Key_Left);
    EXPECT_EQ(bar->activeAction(), left.last());
    press(Qt::Key_Escape);
}

TEST_F(MainWindow, ABusyWindowRefusesToClose) {
    const auto window = open(ini());
    window->show();
    window->SetWorkMode(tWorkMode(2));
    EXPECT_FALSE(window->close());
    ASSERT_EQ(messages.msgBoxes.size(), 1u);
    EXPECT_EQ(messages.msgBoxes[0].kind, int(tMsgKind::AbortIgnored));
    EXPECT_EQ(messages.msgBoxes[0].text, Lang(TavoMessages::txtAbortIgnored));
    EXPECT_TRUE(window->isVisible());
    window->SetWorkMode(tWorkMode(6));
}

TEST_F(MainWindow, UnsavedChangesAskFirstAndNoKeepsTheProgramRunning) {
    const auto window = open(ini());
    window->show();
    window->setModified(true);
    messages.answerWarning = [this](int) {
        settings.Show = false; // the warning's switch: warnings off, written at once
        file->SaveShowSetting(settings);
        return false; // and No
    };
    EXPECT_FALSE(window->close());
    EXPECT_EQ(messages.warnings, std::vector<int>{0});
    EXPECT_FALSE(settings.Show);
    EXPECT_TRUE(folder.read(QStringLiteral("ornalis.ini")).contains("Show=0"));
    // The next close asks nothing: warnings are off.
    EXPECT_TRUE(window->close());
}

TEST_F(MainWindow, EscAsksTwiceWithUnsavedChanges) {
    const auto window = open(ini());
    window->show();
    window->setModified(true);
    messages.answer = true; // "Yes" to both
    QTest::keyClick(window.get(), Qt::Key_Escape);
    ASSERT_EQ(messages.msgBoxes.size(), 1u);
    EXPECT_EQ(messages.msgBoxes[0].kind, int(tMsgKind::ConfirmExit));
    EXPECT_EQ(messages.warnings, std::vector<int>{0});
    EXPECT_FALSE(window->isVisible());
}

TEST_F(MainWindow, TheMainSystemMenuCarriesAbout) {
    const auto window = open(ini());
    const auto& menu = captionBar(*window)->systemMenu();
    ASSERT_FALSE(menu.empty());
    EXPECT_EQ(menu.back().text, QStringLiteral("&About..."));
    EXPECT_EQ(menu.back().command, 2024);
    int about = 0;
    TavoType::AboutProc = [&] {
        ++about;
    };
    captionBar(*window)->runCommand(2024);
    QTest::mouseDClick(captionBar(*window), Qt::LeftButton, {}, QPoint(100, 5));
    EXPECT_EQ(about, 2);
    EXPECT_FALSE(window->isMaximized()); // a double click never maximises
    TavoType::AboutProc = nullptr;
}

} // namespace

namespace {

TEST_F(MainWindow, TheTextButtonOpensTheTitleMenuOrIsRefusedWhileBusy) {
    const auto window = open(ini());
    window->show();
    window->SetPictureLoaded(true);
    auto* text = window->findChild<QToolButton*>(QStringLiteral("btnText_E"));
    ASSERT_NE(text, nullptr);
    text->click();
    EXPECT_TRUE(window->menus().pmText()->isVisible());
    EXPECT_EQ(window->menus().pmText()->pos(), text->mapToGlobal(QPoint(0, text->height())));
    window->menus().pmText()->close();

    window->SetWorkMode(tWorkMode(4));
    window->findChild<QToolButton*>(QStringLiteral("btnText_R"))->click(); // the Russian twin acts the same
    ASSERT_EQ(messages.msgBoxes.size(), 1u);
    EXPECT_EQ(messages.msgBoxes[0].kind, 0);
    EXPECT_EQ(messages.msgBoxes[0].text, QStringLiteral("Program in the process.\rRequest is ignored."));
    EXPECT_FALSE(window->menus().pmText()->isVisible());
    window->SetWorkMode(tWorkMode(6));
}

TEST_F(MainWindow, TheTitleMenuHasItsTwentyColourItemsAndMarks) {
    const auto window = open(ini());
    for (int n = 0; n <= 16; ++n)
        EXPECT_NE(window->action(QStringLiteral("pm_%1").arg(n).toLatin1().constData()), nullptr) << n;
    EXPECT_EQ(window->action("pm_0")->data().toInt(), -2);
    EXPECT_EQ(window->action("pm_2")->data().toInt(), 0x000080);
    EXPECT_EQ(window->action("pm_0")->text(), QStringLiteral("Custom..."));
    EXPECT_EQ(window->action("pmBorder")->text(), QStringLiteral("Set the color of the  \u201CBorder\u201D"));
    // Centred and below by default: those items carry the green ball.
    const QImage ball = TavoControls::MenuImage(10).pixmap(16, 16).toImage();
    EXPECT_EQ(window->action("pmCenter")->icon().pixmap(16, 16).toImage(), ball);
    EXPECT_EQ(window->action("pmBelow")->icon().pixmap(16, 16).toImage(), ball);
    EXPECT_NE(window->action("pmLeft")->icon().pixmap(16, 16).toImage(), ball);
}

} // namespace

// ---- Open and the preview ---------------------------------------------------------------------

namespace {

TEST_F(MainWindow, OpensEveryFormatAndLaysThePreviewOut) {
    const auto window = open(ini());
    const tTitleLayout expected =
        LayoutTitle(QSize(640, 480), settings.Title, TitleFont(settings.Title), Lang(uData::txtTitlePrompt));
    const QString size = QStringLiteral("%1x%2").arg(expected.canvas.width()).arg(expected.canvas.height());
    EXPECT_EQ(expected.canvas.width(), 650);
    for (const auto& [name, type] :
         {std::pair{"a.png", TavoUnitGraphics::stPng}, std::pair{"b.bmp", TavoUnitGraphics::stBmp},
          std::pair{"c.jpg", TavoUnitGraphics::stJpeg}, std::pair{"d.gif", TavoUnitGraphics::stGif}}) {
        const QString path = writePicture(folder, QString::fromLatin1(name), type);
        window->openCommand().setOpenChooser([path] { return path; });
        window->OpenClick();
        EXPECT_EQ(window->sourcePath(), path) << name;
        EXPECT_EQ(lblSize(*window)->text(), size) << name;
        EXPECT_FALSE(window->Modified());
        EXPECT_TRUE(window->PictureLoaded());
        EXPECT_TRUE(window->action("mnSave")->isEnabled());
        EXPECT_EQ(edText(*window)->text(), Lang(uData::txtTitlePrompt));
        EXPECT_EQ(edText(*window)->selectedText(), edText(*window)->text());
        EXPECT_FALSE(window->Busy());
    }
}

TEST_F(MainWindow, ThePreviewIsTheSavedPicturePixelForPixel) {
    const auto window = open(ini());
    const QString path = writePicture(folder, QStringLiteral("sea.png"), TavoUnitGraphics::stPng);
    window->openCommand().setOpenChooser([path] { return path; });
    window->OpenClick();
    QTest::keyClicks(edText(*window), QStringLiteral("Summer & sea"));
    EXPECT_TRUE(window->Modified());
    const QImage shown = previewPanel(*window)->grab().toImage().convertToFormat(QImage::Format_RGB888);
    // What Save writes, read back from a lossless file.
    saveAs(4, folder.path(QStringLiteral("saved.png")));
    window->SaveClick();
    const QImage saved = TavoUnitGraphics::LoadPicture(folder.path(QStringLiteral("saved.png")));
    ASSERT_EQ(shown.size(), saved.size());
    EXPECT_EQ(shown, saved);
    // And both are the picture titled as the layout says, painted here by hand.
    const tTitleDocument& document = window->document();
    EXPECT_EQ(saved, TestPictures::ReferenceTitled(document.picture(), document.layout(), document.look(),
                                                   TitleFont(document.look()), document.title()));
    // A part painted on its own (scrolling paints only what comes into view) is the same.
    const QRect part(37, 41, 300, 460); // across the border, the picture and the strip
    EXPECT_EQ(previewPanel(*window)->grab(part).toImage().convertToFormat(QImage::Format_RGB888),
              saved.copy(part));
}

TEST_F(MainWindow, ThePreviewIsTheSavedPictureInEveryScript) {
    const auto window = open(ini());
    const QString path = writePicture(folder, QStringLiteral("sea.png"), TavoUnitGraphics::stPng);
    window->openCommand().setOpenChooser([path] { return path; });
    window->OpenClick();
    for (const char* title : {"مرحبا بالعالم", "שלום עולם", "你好，世界", "Привет, мир", "Summer 😀🌊"}) {
        edText(*window)->setText(QString::fromUtf8(title));
        const QImage shown = previewPanel(*window)->grab().toImage().convertToFormat(QImage::Format_RGB888);
        const QString name = folder.path(QStringLiteral("saved-%1.png").arg(qHash(QString::fromUtf8(title))));
        saveAs(4, name);
        window->SaveClick();
        const QImage saved = TavoUnitGraphics::LoadPicture(name);
        ASSERT_EQ(shown.size(), saved.size()) << title;
        EXPECT_EQ(shown, saved) << title;
    }
}

TEST_F(MainWindow, TheFirstPictureScrollsToItsTitle) {
    // Title below, at the right: the preview shows the strip's end at once.
    folder.write(QStringLiteral("ornalis.ini"), "[Text]\nLocation=1\nAlignment=1\n");
    const auto window = open(ini());
    window->show();
    const QString path = writePicture(folder, QStringLiteral("wide.png"), TavoUnitGraphics::stPng);
    window->openCommand().setOpenChooser([path] { return path; });
    window->OpenClick();
    const QScrollBar* vertical = scrollBox(*window)->verticalScrollBar();
    const QScrollBar* horizontal = scrollBox(*window)->horizontalScrollBar();
    EXPECT_GT(vertical->maximum(), 0); // 666 x 444 does not hold 650 x 506 and its frame
    EXPECT_EQ(vertical->value(), vertical->maximum());
    EXPECT_EQ(horizontal->value(), horizontal->maximum());
}

TEST_F(MainWindow, AFailedLoadKeepsThePreviousPictureAndStatus) {
    const auto window = open(ini());
    const QString good = writePicture(folder, QStringLiteral("good.png"), TavoUnitGraphics::stPng);
    window->openCommand().setOpenChooser([good] { return good; });
    window->OpenClick();
    const QString sizeText = lblSize(*window)->text();

    const QString broken = folder.write(QStringLiteral("broken.png"), "\x89PNG\r\n\x1a\n damaged");
    window->openCommand().setOpenChooser([broken] { return broken; });
    window->OpenClick();
    ASSERT_EQ(messages.msgBoxes.size(), 1u);
    EXPECT_EQ(messages.msgBoxes[0].kind, 1);
    EXPECT_EQ(messages.msgBoxes[0].text, QStringLiteral("Load failed:\rbroken.png"));
    EXPECT_EQ(window->sourcePath(), good);
    EXPECT_EQ(lblSize(*window)->text(), sizeText);
    EXPECT_TRUE(window->PictureLoaded());

    // A file that cannot be read goes to the error log, and the status line still names the
    // picture that is shown.
    const QString missing = folder.path(QStringLiteral("gone.png"));
    window->openCommand().setOpenChooser([missing] { return missing; });
    EXPECT_THROW(window->OpenClick(), TavoUnitGraphics::PictureReadError);
    EXPECT_EQ(window->sourcePath(), good);
    EXPECT_EQ(lblSize(*window)->text(), sizeText);
    EXPECT_FALSE(window->Busy());

    // The same file handed over by another copy ("Open with") is not the program's fault: it
    // gets Open's own box, and the window stays as it was.
    EXPECT_NO_THROW(window->OpenHandedFile(missing));
    ASSERT_EQ(messages.msgBoxes.size(), 2u);
    EXPECT_EQ(messages.msgBoxes[1].text, QStringLiteral("Load failed:\rgone.png"));
    EXPECT_EQ(window->sourcePath(), good);
    EXPECT_FALSE(window->Busy());
}

TEST_F(MainWindow, CancelChangesNothingButTheStoredShowSetting) {
    const auto window = open(ini());
    window->openCommand().setOpenChooser([] { return QString(); });
    window->OpenClick();
    EXPECT_FALSE(window->PictureLoaded());
    EXPECT_TRUE(folder.read(QStringLiteral("ornalis.ini")).contains("Show=1"));
}

TEST_F(MainWindow, OpenIsRefusedWhileBusyAndAsksOverUnsavedChanges) {
    const auto window = open(ini());
    int chosen = 0;
    window->openCommand().setOpenChooser([&] {
        ++chosen;
        return QString();
    });
    window->SetWorkMode(tWorkMode(3));
    window->OpenClick();
    EXPECT_EQ(chosen, 0);
    ASSERT_EQ(messages.msgBoxes.size(), 1u);
    EXPECT_EQ(messages.msgBoxes[0].kind, 0);
    window->SetWorkMode(tWorkMode(6));

    window->setModified(true);
    window->OpenClick(); // answered No
    EXPECT_EQ(messages.warnings, std::vector<int>{3});
    EXPECT_EQ(chosen, 0); // the dialog never opened
}

} // namespace

namespace {

TEST_F(MainWindow, ClosingClearsThePictureAndFadesOut) {
    const auto window = open(ini());
    const QString path = writePicture(folder, QStringLiteral("sea.png"), TavoUnitGraphics::stPng);
    window->openCommand().setOpenChooser([path] { return path; });
    window->OpenClick();
    window->show();
    ASSERT_FALSE(window->document().picture().isNull());
    EXPECT_TRUE(window->close()); // nothing unsaved: no question
    EXPECT_TRUE(window->document().picture().isNull());
    EXPECT_EQ(window->workMode(), tWorkMode::Closing);
    EXPECT_EQ(lblMessages(*window)->text(), QStringLiteral("Finalization..."));
}

} // namespace

namespace {

TEST_F(MainWindow, ASpecialFileFailsToLoadAtOnce) {
    const auto window = open(ini());
    const QByteArray pipe = QFile::encodeName(folder.path(QStringLiteral("x.png")));
    ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);
    window->openCommand().setOpenChooser([&] { return folder.path(QStringLiteral("x.png")); });
    window->OpenClick(); // a blocking open would never come back
    ASSERT_EQ(messages.msgBoxes.size(), 1u);
    EXPECT_EQ(messages.msgBoxes[0].text, QStringLiteral("Load failed:\rx.png"));
    EXPECT_EQ(messages.msgBoxes[0].kind, 1);
    EXPECT_FALSE(window->PictureLoaded());
    EXPECT_EQ(window->workMode(), tWorkMode::Ready);
}

TEST_F(MainWindow, ARefusedShowWriteOnClosingKeepsTheProgramRunning) {
    const auto window = open(ini());
    window->show();
    window->setModified(true);
    // The settings file refuses every write from now on: a folder stands where it was.
    QFile::remove(ini());
    ASSERT_TRUE(QDir().mkpath(ini()));
    messages.answer = true; // close, and the Show setting is written: refused
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->Modified());
    ASSERT_FALSE(messages.systemBoxes.empty());
    EXPECT_TRUE(messages.systemBoxes.back().text.contains(QStringLiteral("SettingsWriteError")));
}

} // namespace

namespace {

// The colours a tip's text is drawn in, inside its frame.
QSet<QRgb> TipTextColours(const QString& text, QWidget* over) {
    QToolTip::showText(over->mapToGlobal(QPoint(2, 2)), text, over);
    QSet<QRgb> colours;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible()) {
            const QImage shot = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
            for (int y = 3; y < shot.height() - 3; ++y)
                for (int x = 3; x < shot.width() - 3; ++x)
                    colours.insert(shot.pixel(x, y) & 0xFFFFFF);
        }
    QToolTip::hideText();
    return colours;
}

// Every hint is the same Times New Roman, navy on aqua, in either language and whichever window
// it belongs to: drawn in those two colours only, not smoothed (smoothed at this size, the serif
// face's Cyrillic reads as a sans).
TEST_F(MainWindow, EveryHintIsDrawnInItsTwoColours) {
    const auto window = open(ini());
    window->show();
    const QSet<QRgb> twoColours{qRgb(0, 255, 255) & 0xFFFFFF, qRgb(0, 0, 128) & 0xFFFFFF};
    for (const int language : {0, 1}) {
        TavoLanguage::setLanguageIndex(std::uint8_t(language));
        SCOPED_TRACE(language);
        TfrmRWarn warning(3, true, 14, settings, *file);
        warning.show();
        EXPECT_EQ(TipTextColours(warning.lblShow()->toolTip(), warning.lblShow()), twoColours);
        EXPECT_EQ(TipTextColours(TavoUnit::HintText(Lang(uData::txtSelectTextHint)), lblText(*window)),
                  twoColours);
    }
}

} // namespace
