#pragma once

// The main window as the widget tests drive it: a window on a settings file in a temporary
// folder, boxes answered by recording, and the user's side of the modal dialogs.

#include "app/ExceptClass.h"
#include "app/MainMenus.h"
#include "app/OpenCommand.h"
#include "app/SaveCommand.h"
#include "app/TfrmOrnalis.h"
#include "common/FileDate.h"
#include "common/TavoType.h"
#include "controls/MenuImages.h"
#include "controls/TavoCaptionBar.h"
#include "controls/TavoHoverControls.h"
#include "dialogs/TfrmRWarn.h"
#include "dialogs/TfrmTavoMsg.h"
#include "picture/document/TitleDocument.h"
#include "picture/ui/TSavePictureDialog.h"
#include "picture/ui/TavoImageParameters.h"
#include "picture/ui/TfrmRImgPrm.h"
#include "settings/LangText.h"
#include "settings/uDataTexts.h"

#include "support/PictureFiles.h"
#include "support/Pictures.h"
#include "support/RecordingMessages.h"
#include "support/TempFolder.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "picture/PictureErrors.h"
#include "picture/road/SavePicture.h"
#include "picture/ui/TPreviewPanel.h"
#include "title/TitleLayout.h"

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

// The main window's parts, found by their names as a user finds them on the screen: the window
// keeps its widgets to itself.
template <class Part> Part* part(const QWidget& window, const char* name) {
    auto* found = window.findChild<Part*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}
[[maybe_unused]] QLineEdit* edText(const TfrmOrnalis& w) {
    return part<QLineEdit>(w, "edText");
}
[[maybe_unused]] QLabel* lblSize(const TfrmOrnalis& w) {
    return part<QLabel>(w, "lblSize");
}
[[maybe_unused]] QLabel* lblPath(const TfrmOrnalis& w) {
    return part<QLabel>(w, "lblPath");
}
[[maybe_unused]] QLabel* lblText(const TfrmOrnalis& w) {
    return part<QLabel>(w, "lblText");
}
[[maybe_unused]] QLabel* lblMessages(const TfrmOrnalis& w) {
    return part<QLabel>(w, "lblMessages");
}
[[maybe_unused]] QScrollArea* scrollBox(const TfrmOrnalis& w) {
    return part<QScrollArea>(w, "ScrollBox");
}
[[maybe_unused]] TPreviewPanel* previewPanel(const TfrmOrnalis& w) {
    return part<TPreviewPanel>(w, "pnlBorder");
}
[[maybe_unused]] TavoCaptionBar* captionBar(const TfrmOrnalis& w) {
    return part<TavoCaptionBar>(w, nullptr);
}

// Answers the next modal window the way a user would.
// Slow builds (sanitizers) may take longer to show it: it is looked for again until it is there.
// With a class name, only a window of that class is answered (another modal window may be up
// while the one awaited is still on its way).
void answer(std::function<void(QWidget*)> how, int delay = 50, const char* className = nullptr) {
    auto* poll = new QTimer;
    poll->setInterval(20);
    auto deadline = std::make_shared<QDeadlineTimer>(30000);
    QObject::connect(poll, &QTimer::timeout, [poll, how, deadline, className] {
        QWidget* w = QApplication::activeModalWidget();
        const bool shown = w && w->isVisible() && (!className || w->inherits(className));
        if (!shown && !deadline->hasExpired())
            return;
        poll->stop();
        poll->deleteLater();
        if (shown)
            how(w);
        else
            ADD_FAILURE() << "no dialog came to answer";
    });
    QTimer::singleShot(delay, poll, [poll] { poll->start(); });
}

[[maybe_unused]] void pressNegative(QWidget* w) {
    if (auto* box = qobject_cast<TfrmTavoMsg*>(w))
        box->btnClose()->click();
    else if (auto* warning = qobject_cast<TfrmRWarn*>(w))
        warning->btnNo()->click();
    else
        ADD_FAILURE() << "no dialog to answer";
}

[[maybe_unused]] QString writePicture(const TempFolder& folder, const QString& name, std::uint8_t type) {
    const QString path = folder.path(name);
    TestPictures::SaveAs(TestPictures::Photo(640, 480), type, tImageParams{}, path);
    return path;
}

// The user's side of the save dialog: picks the type in its list and types the name.
void chooseType(TSavePictureDialog* dialog, int type) {
    auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(combo, nullptr);
    combo->setCurrentIndex(type - 1);
    emit combo->activated(type - 1);
    emit combo->textActivated(combo->currentText());
}

// Types the name into the dialog as the user would: its folder, then the name in the name field.
void typeName(QFileDialog* dialog, const QString& path) {
    dialog->setDirectory(QFileInfo(path).absolutePath());
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(QFileInfo(path).fileName());
}

// Answers the next save dialog: the type, then anything else the test wants to do in it, then
// the name and the Save button. A dialog that is still open afterwards is closed.
[[maybe_unused]] void saveAs(int type, const QString& name,
                             std::function<void(TSavePictureDialog*)> meanwhile = {}) {
    answer([=](QWidget* w) {
        auto* dialog = qobject_cast<TSavePictureDialog*>(w);
        if (!dialog) {
            ADD_FAILURE() << "no save dialog";
            return;
        }
        chooseType(dialog, type);
        if (meanwhile)
            meanwhile(dialog);
        typeName(dialog, name);
        dialog->accept();
        if (dialog->isVisible())
            dialog->reject();
    });
}

} // namespace
