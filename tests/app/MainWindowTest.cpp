#include "app/TavoType.h"
#include "app/tExceptClass.h"
#include "app/uOrnalis.h"
#include "settings/LangText.h"

#include "support/RecordingMessages.h"
#include "support/TempFolder.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

class MainWindow : public ::testing::Test {
protected:
    void SetUp() override { TavoType::ProgramName = QStringLiteral("Ornalis"); }
    void TearDown() override { TavoLanguage::setLanguageIndex(0); }

    std::unique_ptr<TfrmOrnalis> open(const QString& iniPath, std::uint8_t codePageClass) {
        file = std::make_unique<uData::tSettingsFile>(iniPath);
        file->LoadSettings(settings, codePageClass);
        context = std::make_unique<tProgramContext>(tProgramContext{*file, settings, messages, handler});
        return std::make_unique<TfrmOrnalis>(*context);
    }

    TempFolder folder;
    RecordingMessages messages;
    tExceptClass handler{messages, folder.path(QStringLiteral("ornalis.log")), QStringLiteral("ornalis")};
    uData::tProgramSettings settings;
    std::unique_ptr<uData::tSettingsFile> file;
    std::unique_ptr<tProgramContext> context;
};

TEST_F(MainWindow, FirstStartCreatesTheSettingsFileWithOnlyTheLanguage) {
    const auto window = open(folder.path(QStringLiteral("ornalis.ini")), 1);
    EXPECT_EQ(folder.read(QStringLiteral("ornalis.ini")), QByteArray("[Parameters]\nLanguage=0\n"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Creating an image with the title."));
    EXPECT_FALSE(window->Modified());
    EXPECT_FALSE(window->Busy());
    EXPECT_GE(window->minimumWidth(), 432);
    EXPECT_GE(window->minimumHeight(), 191);
}

TEST_F(MainWindow, LaterStartsLeaveTheFileAloneAndRestoreRussian) {
    const QByteArray text = "[Parameters]\nLanguage=1\n[Image Params]\nJPG_Quality=75\n";
    folder.write(QStringLiteral("ornalis.ini"), text);
    const auto window = open(folder.path(QStringLiteral("ornalis.ini")), 1);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Создание изображения с названием."));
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

} // namespace
