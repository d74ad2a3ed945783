#include "app/OpenCommand.h"

#include "app/CommandHost.h"
#include "app/ProgramContext.h"
#include "common/BackgroundWork.h"
#include "common/FileDate.h"
#include "common/MessageService.h"
#include "common/OneLine.h"
#include "common/TimingHook.h"
#include "controls/WindowHelpers.h"
#include "picture/PictureErrors.h"
#include "picture/PictureSource.h"
#include "picture/codecs/CodecTable.h"
#include "picture/document/TitleDocument.h"
#include "picture/ui/FileTypesByName.h"
#include "picture/ui/PicturePreview.h"
#include "settings/TavoLanguage.h"
#include "settings/uDataTexts.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {

// The warning's kind for Open ("... open another picture?").
constexpr int kOpenWarning = 3;

} // namespace

tOpenCommand::tOpenCommand(tCommandHost& host, tTitleDocument& document, tProgramContext& context,
                           QObject* parent)
    : QObject(parent), host_(host), document_(document), context_(context) {
}

QString tOpenCommand::chooseOpenFile() {
    if (openChooser_)
        return openChooser_();
    QFileDialog dialog(host_.dialogParent(), Lang(TavoLanguage::txtSelectSource));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    TavoUnit::SetNameFiltersAsWritten(dialog, TavoUnitGraphics::OpenFilters());
    if (!lastOpenFile_.isEmpty())
        dialog.selectFile(lastOpenFile_);
    JudgeFileTypesByName(dialog);
    AttachPicturePreview(dialog);
    const bool russian = context_.settings.Language;
    TavoUnit::SetDialogButtonTexts(
        dialog, TavoLanguage::txtOpen.text(russian), TavoLanguage::txtClose.text(russian),
        TavoLanguage::txtGraphicsOfType.text(russian), TavoLanguage::txtImageName.text(russian),
        TavoLanguage::txtLookIn.text(russian));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    lastOpenFile_ = dialog.selectedFiles().first();
    return lastOpenFile_;
}

void tOpenCommand::ShowLoadFailed(const QString& path) {
    context_.messages.ShowMsgBox(Lang(TavoLanguage::txtLoadFailed) + QStringLiteral(":\r") +
                                     TavoUnit::OneLine(QFileInfo(path).fileName()),
                                 tMsgKind::Error);
}

bool tOpenCommand::LoadPictureInto(const QString& path, QImage& picture, tUnreadable unreadable) {
    try {
        // Read beside the event loop: a command given meanwhile is refused at once.
        RunWhileEventsTurn([&] { picture = TavoUnitGraphics::LoadPicture(path); });
        return !picture.isNull();
    } catch (const TavoUnitGraphics::NotAPicture&) {
        ShowLoadFailed(path);
        return false;
    } catch (const TavoUnitGraphics::PictureReadError&) {
        if (unreadable != tUnreadable::LoadFailed)
            throw;
        ShowLoadFailed(path);
        return false;
    }
}

bool tOpenCommand::askOverUnsavedChanges() {
    bool asked = false;
    const bool agreed = host_.AskToDiscardChanges(kOpenWarning, asked);
    // Every Open that is not refused writes the switch, asked or not.
    context_.settingsFile.SaveShowSetting(context_.settings);
    return agreed;
}

void tOpenCommand::OpenClick(const QString& givenFile, tUnreadable unreadable) {
    if (host_.RefuseWhenBusy())
        return;
    if (!askOverUnsavedChanges())
        return;
    const QString chosen = givenFile.isEmpty() ? chooseOpenFile() : givenFile;
    if (chosen.isEmpty())
        return;
    TavoUnit::TimingHook::Begin("open"); // ends at the picture's first paint

    const QString previousPath = document_.sourcePath();
    const std::int64_t previousAge = document_.sourceFileAge();
    const bool previousLoaded = host_.PictureLoaded();

    const QString path = QFileInfo(chosen).absoluteFilePath();
    const auto age = TavoUnit::FileAgeOf(path);
    document_.setSource(path, age ? std::int64_t(*age) : -1); // the status line names it, size unknown
    // Whatever goes wrong, the status line never names a file that is not shown.
    struct Restore {
        std::function<void()> undo;
        ~Restore() {
            if (undo)
                undo();
        }
    } restore{[&] {
        document_.setSource(previousPath, previousAge);
        host_.SetPictureLoaded(previousLoaded);
    }};

    tWorkModeScope loading(host_, tWorkMode::Loading);
    QImage picture;
    if (!LoadPictureInto(path, picture, unreadable)) {
        TavoUnit::TimingHook::Cancel("open");
        return;
    }
    restore.undo = nullptr;
    lastOpenFile_ = path; // the open dialog starts next in this picture's folder, however it came

    host_.ShowTitlePrompt();
    {
        tWorkModeScope forming(host_, tWorkMode::Forming);
        document_.setPicture(std::move(picture), document_.sourcePath(), document_.sourceFileAge());
    }
    // The picture area shows before it scrolls: a hidden scroll box has no ranges yet to scroll
    // to the title's end.
    host_.SetPictureLoaded(true);
    host_.RevealTitle(true, true);
    host_.FocusTitle();
}
