#include "app/TavoType.h"
#include "app/tExceptClass.h"
#include "app/uOrnalis.h"
#include "controls/TavoCaptionBar.h"
#include "controls/TavoHoverControls.h"
#include "dialogs/TfrmRWarn.h"
#include "dialogs/TfrmTavoMsg.h"
#include "settings/LangText.h"
#include "settings/uDataTexts.h"

#include "support/RecordingMessages.h"
#include "support/TempFolder.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class MainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        TavoType::ProgramName = QStringLiteral("Ornalis");
        TavoLanguage::setCodePageClass(1);
    }
    void TearDown() override {
        TavoLanguage::setLanguageIndex(0);
        TavoLanguage::setCodePageClass(0);
    }

    std::unique_ptr<TfrmOrnalis> open(const QString& iniPath, std::uint8_t codePageClass = 1) {
        file = std::make_unique<uData::tSettingsFile>(iniPath);
        file->LoadSettings(settings, codePageClass);
        context = std::make_unique<tProgramContext>(tProgramContext{*file, settings, messages, handler});
        return std::make_unique<TfrmOrnalis>(*context);
    }
    QString ini() const { return folder.path(QStringLiteral("ornalis.ini")); }

    TempFolder folder;
    RecordingMessages messages;
    tExceptClass handler{messages, folder.path(QStringLiteral("ornalis.log")), QStringLiteral("ornalis")};
    uData::tProgramSettings settings;
    std::unique_ptr<uData::tSettingsFile> file;
    std::unique_ptr<tProgramContext> context;
};

TEST_F(MainWindow, FirstStartCreatesTheSettingsFileWithOnlyTheLanguage) {
    const auto window = open(ini());
    EXPECT_EQ(folder.read(QStringLiteral("ornalis.ini")), QByteArray("[Parameters]\nLanguage=0\n"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Creating an image with the title."));
    EXPECT_FALSE(window->Modified());
    EXPECT_FALSE(window->Busy());
    EXPECT_GE(window->minimumWidth(), 432);
    EXPECT_GE(window->minimumHeight(), 191);
    EXPECT_EQ(window->lblSize()->text(), QStringLiteral("Unknown"));
    EXPECT_FALSE(window->action("mnSave")->isEnabled());
    EXPECT_FALSE(window->action("mnProperties")->isEnabled());
    EXPECT_FALSE(window->action("mnEnglish")->isEnabled());
    EXPECT_TRUE(window->action("mnRussian")->isEnabled());
}

TEST_F(MainWindow, LaterStartsLeaveTheFileAloneAndRestoreRussian) {
    const QByteArray text = "[Parameters]\nLanguage=1\n[Image Params]\nJPG_Quality=75\n";
    folder.write(QStringLiteral("ornalis.ini"), text);
    const auto window = open(ini());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Создание изображения с названием."));
    EXPECT_EQ(window->toolbarPages()->currentIndex(), 1);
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
    window->edText()->setText(Lang(uData::txtTitlePrompt)); // the English prompt
    window->lblSize()->setText(QStringLiteral("650x506"));
    window->action("mnRussian")->trigger();
    EXPECT_TRUE(settings.Language);
    EXPECT_EQ(folder.read(QStringLiteral("ornalis.ini")), QByteArray("[Parameters]\nLanguage=1\n"));
    EXPECT_EQ(window->edText()->text(), QStringLiteral("Пожалуйста, введите значение \u201CНазвание\u201D"));
    EXPECT_EQ(window->lblSize()->text(), QStringLiteral("Неизвестно"));
    EXPECT_EQ(window->toolbarPages()->currentIndex(), 1);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Создание изображения с названием."));

    window->edText()->setText(QStringLiteral("My own title")); // a typed title stays
    window->action("mnEnglish")->trigger();
    EXPECT_FALSE(settings.Language);
    EXPECT_EQ(window->edText()->text(), QStringLiteral("My own title"));
    EXPECT_EQ(window->lblSize()->text(), QStringLiteral("Unknown"));
    EXPECT_EQ(window->toolbarPages()->currentIndex(), 0);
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
    window->SetWorkMode(3);
    EXPECT_TRUE(window->Busy());
    EXPECT_EQ(window->lblMessages()->text(), QStringLiteral("Saving..."));
    window->SetWorkMode(6);
    EXPECT_FALSE(window->Busy());
    window->SetWorkMode(9); // any other code only records itself
    EXPECT_EQ(window->workMode(), 9);
    EXPECT_FALSE(window->Busy());
}

// Answers the next modal window the way a user would.
void answer(std::function<void(QWidget*)> how, int delay = 50) {
    QTimer::singleShot(delay, [how] { how(QApplication::activeModalWidget()); });
}

void pressNegative(QWidget* w) {
    if (auto* box = qobject_cast<TfrmTavoMsg*>(w))
        box->btnClose()->click();
    else if (auto* warning = qobject_cast<TfrmRWarn*>(w))
        warning->btnNo()->click();
    else
        ADD_FAILURE() << "no dialog to answer";
}

TEST_F(MainWindow, ABusyWindowRefusesToClose) {
    const auto window = open(ini());
    window->show();
    window->SetWorkMode(2);
    bool seen = false;
    answer([&](QWidget* w) {
        auto* box = qobject_cast<TfrmTavoMsg*>(w);
        seen = box && box->lblTitle()->text() == QStringLiteral("Abort ignored");
        pressNegative(w);
    });
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(seen);
    EXPECT_TRUE(window->isVisible());
    window->SetWorkMode(6);
}

TEST_F(MainWindow, UnsavedChangesAskFirstAndNoKeepsTheProgramRunning) {
    const auto window = open(ini());
    window->show();
    window->setModified(true);
    answer([](QWidget* w) {
        auto* warning = qobject_cast<TfrmRWarn*>(w);
        ASSERT_NE(warning, nullptr);
        warning->toggleShow(); // turn the warnings off, then answer No
        warning->btnNo()->click();
    });
    EXPECT_FALSE(window->close());
    EXPECT_FALSE(settings.Show);
    EXPECT_TRUE(folder.read(QStringLiteral("ornalis.ini")).contains("Show=0"));
    // The next close asks nothing: warnings are off.
    EXPECT_TRUE(window->close());
}

TEST_F(MainWindow, EscAsksTwiceWithUnsavedChanges) {
    const auto window = open(ini());
    window->show();
    window->setModified(true);
    int asked = 0;
    answer([&](QWidget* w) {
        ++asked;
        auto* box = qobject_cast<TfrmTavoMsg*>(w);
        ASSERT_NE(box, nullptr);
        answer(
            [&](QWidget* second) {
                ++asked;
                ASSERT_NE(qobject_cast<TfrmRWarn*>(second), nullptr);
                qobject_cast<TfrmRWarn*>(second)->btnYes()->click();
            },
            100);
        box->btnOk()->click(); // "Yes": close
    });
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(MainWindow, TheMainSystemMenuCarriesAbout) {
    const auto window = open(ini());
    const auto& menu = window->captionBar()->systemMenu();
    ASSERT_FALSE(menu.empty());
    EXPECT_EQ(menu.back().text, QStringLiteral("&About..."));
    EXPECT_EQ(menu.back().command, 2024);
    int about = 0;
    TavoType::AboutProc = [&] {
        ++about;
    };
    window->captionBar()->runCommand(2024);
    QTest::mouseDClick(window->captionBar(), Qt::LeftButton, {}, QPoint(100, 5));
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
    EXPECT_TRUE(window->pmText()->isVisible());
    EXPECT_EQ(window->pmText()->pos(), text->mapToGlobal(QPoint(0, text->height())));
    window->pmText()->close();

    window->SetWorkMode(4);
    window->findChild<QToolButton*>(QStringLiteral("btnText_R"))->click(); // the Russian twin acts the same
    ASSERT_EQ(messages.msgBoxes.size(), 1u);
    EXPECT_EQ(messages.msgBoxes[0].kind, 0);
    EXPECT_EQ(messages.msgBoxes[0].text, QStringLiteral("Program in the process.\rRequest is ignored."));
    EXPECT_FALSE(window->pmText()->isVisible());
    window->SetWorkMode(6);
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
    const QImage ball = TfrmOrnalis::MenuImage(10).pixmap(16, 16).toImage();
    EXPECT_EQ(window->action("pmCenter")->icon().pixmap(16, 16).toImage(), ball);
    EXPECT_EQ(window->action("pmBelow")->icon().pixmap(16, 16).toImage(), ball);
    EXPECT_NE(window->action("pmLeft")->icon().pixmap(16, 16).toImage(), ball);
}

} // namespace

// ---- Open and the preview ---------------------------------------------------------------------

#include "picture/PictureErrors.h"
#include "picture/SavePicture.h"
#include "title/TPreviewPanel.h"
#include "title/TitleLayout.h"

#include "support/Pictures.h"

namespace {

QString writePicture(const TempFolder& folder, const QString& name, std::uint8_t type) {
    const QString path = folder.path(name);
    TavoUnitGraphics::SavePictureFile(TestPictures::Photo(640, 480), type, tImageParams{}, path);
    return path;
}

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
        window->setOpenChooser([path] { return path; });
        window->OpenClick();
        EXPECT_EQ(window->sourcePath(), path) << name;
        EXPECT_EQ(window->lblSize()->text(), size) << name;
        EXPECT_FALSE(window->Modified());
        EXPECT_TRUE(window->PictureLoaded());
        EXPECT_TRUE(window->action("mnSave")->isEnabled());
        EXPECT_EQ(window->edText()->text(), Lang(uData::txtTitlePrompt));
        EXPECT_EQ(window->edText()->selectedText(), window->edText()->text());
        EXPECT_FALSE(window->Busy());
    }
}

TEST_F(MainWindow, ThePreviewIsTheSavedPicturePixelForPixel) {
    const auto window = open(ini());
    const QString path = writePicture(folder, QStringLiteral("sea.png"), TavoUnitGraphics::stPng);
    window->setOpenChooser([path] { return path; });
    window->OpenClick();
    QTest::keyClicks(window->edText(), QStringLiteral("Summer & sea"));
    EXPECT_TRUE(window->Modified());
    const QImage shown = window->previewPanel()->grab().toImage().convertToFormat(QImage::Format_RGB888);
    const QImage saved = window->previewPanel()->composition();
    ASSERT_EQ(shown.size(), saved.size());
    EXPECT_EQ(shown, saved);
}

TEST_F(MainWindow, AFailedLoadKeepsThePreviousPictureAndStatus) {
    const auto window = open(ini());
    const QString good = writePicture(folder, QStringLiteral("good.png"), TavoUnitGraphics::stPng);
    window->setOpenChooser([good] { return good; });
    window->OpenClick();
    const QString sizeText = window->lblSize()->text();

    const QString broken = folder.write(QStringLiteral("broken.png"), "\x89PNG\r\n\x1a\n damaged");
    window->setOpenChooser([broken] { return broken; });
    window->OpenClick();
    ASSERT_EQ(messages.msgBoxes.size(), 1u);
    EXPECT_EQ(messages.msgBoxes[0].kind, 1);
    EXPECT_EQ(messages.msgBoxes[0].text, QStringLiteral("Load failed:\rbroken.png"));
    EXPECT_EQ(window->sourcePath(), good);
    EXPECT_EQ(window->lblSize()->text(), sizeText);
    EXPECT_TRUE(window->PictureLoaded());

    // A file that cannot be read goes to the error log, and the status line still names the
    // picture that is shown.
    const QString missing = folder.path(QStringLiteral("gone.png"));
    window->setOpenChooser([missing] { return missing; });
    EXPECT_THROW(window->OpenClick(), TavoUnitGraphics::PictureReadError);
    EXPECT_EQ(window->sourcePath(), good);
    EXPECT_EQ(window->lblSize()->text(), sizeText);
    EXPECT_FALSE(window->Busy());
}

TEST_F(MainWindow, CancelChangesNothingButTheStoredShowSetting) {
    const auto window = open(ini());
    window->setOpenChooser([] { return QString(); });
    window->OpenClick();
    EXPECT_FALSE(window->PictureLoaded());
    EXPECT_TRUE(folder.read(QStringLiteral("ornalis.ini")).contains("Show=1"));
}

TEST_F(MainWindow, OpenIsRefusedWhileBusyAndAsksOverUnsavedChanges) {
    const auto window = open(ini());
    int chosen = 0;
    window->setOpenChooser([&] {
        ++chosen;
        return QString();
    });
    window->SetWorkMode(3);
    window->OpenClick();
    EXPECT_EQ(chosen, 0);
    ASSERT_EQ(messages.msgBoxes.size(), 1u);
    EXPECT_EQ(messages.msgBoxes[0].kind, 0);
    window->SetWorkMode(6);

    window->setModified(true);
    answer([](QWidget* w) { pressNegative(w); });
    window->OpenClick();
    EXPECT_EQ(chosen, 0); // No: the dialog never opened
}

} // namespace

namespace {

TEST_F(MainWindow, ClosingClearsThePictureAndFadesOut) {
    const auto window = open(ini());
    const QString path = writePicture(folder, QStringLiteral("sea.png"), TavoUnitGraphics::stPng);
    window->setOpenChooser([path] { return path; });
    window->OpenClick();
    window->show();
    ASSERT_FALSE(window->previewPanel()->picture().isNull());
    EXPECT_TRUE(window->close()); // nothing unsaved: no question
    EXPECT_TRUE(window->previewPanel()->picture().isNull());
    EXPECT_EQ(window->workMode(), 5);
    EXPECT_EQ(window->lblMessages()->text(), QStringLiteral("Finalization..."));
}

} // namespace
