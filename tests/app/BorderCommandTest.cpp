// The Border command on its own, with no window: a host that records what is asked of it, the
// document, and the program's context on a settings file in a temporary folder.
#include "app/BorderCommand.h"
#include "app/CommandHost.h"
#include "app/ExceptClass.h"
#include "app/ProgramContext.h"
#include "picture/document/TitleDocument.h"
#include "title/TitleChoosers.h"

#include "support/Pictures.h"
#include "support/RecordingMessages.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The host has to return a chooser by reference, so this one exists to fill that place; asked for
// a colour, it answers as a cancelled choice does.
class NoColors : public tColorChooser {
public:
    std::optional<tColor> ChooseColor(QWidget*) override { return std::nullopt; }
    tColor CurrentColor() const override { return clWhite; }
    void SetCurrentColor(tColor) override {}
};

// Counts the document's layouts and the work modes shown, as the window would show them.
class RecordingHost : public tCommandHost {
public:
    // The count rises with the document's own signal, not with a call from the command, so it also
    // shows that a changed border really led to a new layout.
    explicit RecordingHost(tTitleDocument& document) {
        QObject::connect(&document, &tTitleDocument::layoutChanged, [this] { ++previews; });
    }
    // Reads the same flag that busyFlag() hands out: whoever holds that flag makes the command see
    // a busy host.
    bool RefuseWhenBusy() override { return busy_.isSet(); }
    tBusyFlag& busyFlag() override { return busy_; }
    void SetWorkMode(tWorkMode mode) override { modes.push_back(mode); }
    QWidget* dialogParent() override { return nullptr; }
    // The assignment yields false and the negation turns it into true: go on, with asked reporting
    // that no question was put.
    bool AskToDiscardChanges(int, bool& asked) override { return !(asked = false); }
    void SetPictureLoaded(bool) override {}
    bool PictureLoaded() const override { return true; }
    void ShowTitlePrompt() override {}
    void FocusTitle() override {}
    void RevealTitle(bool, bool) override {}
    tColorChooser& colorChooser() override { return colors_; }

    int previews = 0;
    std::vector<tWorkMode> modes;

private:
    tBusyFlag busy_;
    NoColors colors_;
};

class BorderCommand : public ::testing::Test {
protected:
    BorderCommand() {
        // Giving the document its picture may already signal a layout, so the count is set back to
        // zero and each test sees just what its command caused.
        document.setPicture(TestPictures::Photo(120, 80), QStringLiteral("p.png"), -1);
        host.previews = 0;
    }

    // The order of these members matters, as each is built from ones above it: the settings need
    // the folder and the file, the context needs the settings and the log, and the command needs
    // the host, the document and the context.
    TempFolder folder;
    uData::tSettingsFile file{folder.path(QStringLiteral("ornalis.ini"))};
    // A stored red border of 4.
    uData::tProgramSettings settings = [this] {
        // Written before LoadSettings reads it, so the settings and the document built from them
        // start with the border of 4 that the tests compare against.
        folder.write(QStringLiteral("ornalis.ini"), "[Border]\nColor=255\nSize=4\n");
        uData::tProgramSettings read;
        file.LoadSettings(read, 0);
        return read;
    }();
    RecordingMessages messages;
    tExceptClass log{messages, folder.path(QStringLiteral("ornalis.log")), QStringLiteral("ornalis")};
    tProgramContext context{file, settings, messages, log};
    tTitleDocument document{settings.Title};
    RecordingHost host{document};
    tBorderCommand command{host, document, context};
};

TEST_F(BorderCommand, ASetBorderIsStoredThenShown) {
    command.setBorderDialog([] { return tBorderChoice{20, 0x00FFFF}; });
    command.btnEdgeClick();
    // The colour is stored in decimal: 0x00FFFF is 65535.
    EXPECT_TRUE(folder.read(QStringLiteral("ornalis.ini")).contains("[Border]\nColor=65535\nSize=20\n"));
    EXPECT_EQ(settings.Title.BorderSize, 20);
    EXPECT_EQ(document.layout().border, 20);
    // The border lies on both sides, so a width of 20 adds 40 to the 120 of the picture.
    EXPECT_EQ(document.layout().canvas.width(), 120 + 40);
    EXPECT_EQ(host.previews, 1);
    EXPECT_TRUE(document.modified());
    // The command has to end in Ready, or the window would be left showing work in progress.
    EXPECT_EQ(host.modes, (std::vector<tWorkMode>{tWorkMode::Forming, tWorkMode::Ready}));
}

TEST_F(BorderCommand, LeftWithoutSetOrRefusedWhileBusyChangesNothing) {
    const QByteArray before = folder.read(QStringLiteral("ornalis.ini"));
    // An empty optional is what the dialog gives when it is closed without Set.
    command.setBorderDialog([] { return std::optional<tBorderChoice>(); });
    command.btnEdgeClick();
    int asked = 0;
    command.setBorderDialog([&] {
        ++asked;
        return tBorderChoice{30, 0};
    });
    {
        // Holds the flag to the end of this block. The asked count staying at 0 shows that the
        // refusal comes before the dialog, not after the user has made a choice.
        const tBusyFlag::Hold busy(host.busyFlag());
        command.btnEdgeClick();
    }
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(folder.read(QStringLiteral("ornalis.ini")), before);
    EXPECT_EQ(document.layout().border, 4);
    EXPECT_EQ(host.previews, 0);
    EXPECT_FALSE(document.modified());
}

TEST_F(BorderCommand, ARefusedWriteEndsTheCommandBeforeThePreview) {
    // A folder cannot be written as a file whatever rights the user has, so the write fails even
    // when the tests run as root.
    QFile::remove(folder.path(QStringLiteral("ornalis.ini")));
    ASSERT_TRUE(QDir().mkpath(folder.path(QStringLiteral("ornalis.ini")))); // a folder in its place
    command.setBorderDialog([] { return tBorderChoice{17, 0}; });
    // The error leaves the command and is not swallowed there. The document keeps its own look,
    // which is why it can still hold 4 while the settings already hold 17.
    EXPECT_THROW(command.btnEdgeClick(), uData::SettingsWriteError);
    EXPECT_EQ(settings.Title.BorderSize, 17); // taken into memory before the write
    EXPECT_EQ(document.look().BorderSize, 4); // not into what is shown and saved
    EXPECT_EQ(document.layout().border, 4);
    EXPECT_EQ(host.previews, 0);
}

} // namespace
