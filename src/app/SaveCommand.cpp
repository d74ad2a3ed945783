#include "app/SaveCommand.h"

#include "app/CommandHost.h"
#include "app/ProgramContext.h"
#include "common/BackgroundWork.h"
#include "common/FileDate.h"
#include "common/MessageService.h"
#include "common/TimingHook.h"
#include "controls/WindowHelpers.h"
#include "picture/codecs/CanvasLimits.h"
#include "picture/document/TitleDocument.h"
#include "picture/road/SavePicture.h"
#include "picture/road/TitlingPlan.h"
#include "picture/ui/TSavePictureDialog.h"
#include "picture/ui/TavoImageParameters.h"
#include "settings/TavoLanguage.h"

#include <QFileInfo>

#include <cerrno>

using namespace TavoUnitGraphics;

tSaveCommand::tSaveCommand(tCommandHost& host, tTitleDocument& document, tProgramContext& context,
                           QObject* parent)
    : QObject(parent), host_(host), document_(document), context_(context),
      imageParams_(std::make_unique<TavoImageParameters::tImageParamsPanel>(
          context.settings, context.settingsFile, host.busyFlag())) {
}

tSaveCommand::~tSaveCommand() = default;

TSavePictureDialog* tSaveCommand::saveDialog() {
    if (!saveDialog_) {
        saveDialog_ = new TSavePictureDialog(host_.dialogParent());
        saveDialog_->setObjectName(QStringLiteral("SaveDialog"));
        saveDialog_->setWindowTitle(Lang(TavoLanguage::txtAssignTarget));
        saveDialog_->setFilterIndex(stJpeg); // JPEG at first, then the last type
        if (!folder_.isEmpty()) {            // made again after a language switch
            saveDialog_->setDirectory(folder_);
            saveDialog_->setFilterIndex(saveType_);
            saveDialog_->offerName(targetPath_);
        }
        connect(saveDialog_, &TSavePictureDialog::shown, this, &tSaveCommand::SaveDialogShow);
        connect(saveDialog_, &QFileDialog::filterSelected, this, &tSaveCommand::SaveDialogTypeChange);
        connect(saveDialog_, &QDialog::finished, this, &tSaveCommand::SaveDialogClose);
    }
    return saveDialog_;
}

void tSaveCommand::retranslate() {
    // Qt's own texts of the dialog (its labels, the places list, the column heads) are set when
    // it is made: it is made again in the new language, where it was, with what it offered.
    if (!saveDialog_)
        return;
    folder_ = saveDialog_->directory().absolutePath();
    delete saveDialog_;
    saveDialog_ = nullptr;
}

void tSaveCommand::SaveDialogShow() {
    const bool russian = context_.settings.Language;
    TavoUnit::SetDialogButtonTexts(
        *saveDialog_, TavoLanguage::txtSave.text(russian), TavoLanguage::txtClose.text(russian),
        TavoLanguage::txtSaveAsType.text(russian), TavoLanguage::txtImageName.text(russian),
        TavoLanguage::txtSaveIn.text(russian));
    imageParams_->ShowImageParamsPanel(saveType_, saveDialog_);
    // The keyboard stays with the dialog, not with the window floating over it.
    saveDialog_->activateWindow();
}

void tSaveCommand::SaveDialogTypeChange() {
    saveType_ = tSaveType(saveDialog_->filterIndex());
    imageParams_->SelectImageParamsPage(saveType_);
}

void tSaveCommand::SaveDialogClose() {
    imageParams_->CloseImageParamsPanel();
}

void tSaveCommand::SaveClick() {
    if (host_.RefuseWhenBusy())
        return;
    saveDialog();
    // The first save of a picture starts in the picture's own folder; later ones where the last
    // one went.
    if (document_.sourcePath() != folderOfSource_) {
        folderOfSource_ = document_.sourcePath();
        if (!folderOfSource_.isEmpty())
            saveDialog_->setDirectory(QFileInfo(folderOfSource_).absolutePath());
    }
    saveType_ = tSaveType(saveDialog_->filterIndex());
    const tSaveType offeredType = saveType_;
    if (saveDialog_->exec() != QDialog::Accepted) {
        // Nothing written, no parameter changed, and the next save offers what this one did.
        saveDialog_->setFilterIndex(offeredType);
        saveType_ = offeredType;
        saveDialog_->offerName(targetPath_);
        return;
    }
    const QString chosen = saveDialog_->chosenTarget();
    if (chosen.isEmpty())
        return;
    imageParams_->StoreImageParams();
    saveType_ = tSaveType(saveDialog_->filterIndex());
    targetPath_ = chosen;
    saveDialog_->offerName(targetPath_); // the next save offers the same name

    const tTitleDocument& document = document_;
    const tImageParams& params = context_.settings.ImageParams;
    // A name that was free when the dialog closed is not replaced if a file appears there while
    // the picture is written: the question comes first, as in the dialog.
    tReplace replace = saveDialog_->replaceAgreed() ? tReplace::Allowed : tReplace::Never;
    // What is written; a change made while it is written (a language switch renames the prompt)
    // leaves the window changed after the save.
    const QString writtenTitle = document.title();
    for (;;) {
        TavoUnit::TimingHook::Begin("save");
        try {
            tWorkModeScope saving(host_, tWorkMode::Saving);
            // The rows are composed from the document's picture as the writer asks for them: no
            // titled copy of the whole is made (GIF's quantizer makes one). The writer works
            // beside the event loop on what the document is now: the copies share its pixels, and
            // a change the loop makes meanwhile (a language switch renames the prompt) does not
            // reach this file.
            const QImage shown = document.picture();
            const tTitleComposition composition = document.composition();
            const tImageParams written = params;
            const tSaveType type = saveType_;
            const QString target = targetPath_;
            RunWhileEventsTurn([&] {
                tTitlingPlan plan(shown, composition, type, written);
                SaveThroughTemporaryFile(
                    target, [&](QIODevice& out) { plan.write(out); }, replace);
            });
            break;
        } catch (const CanvasTooLarge& e) {
            // A size the type cannot hold: refused in one line before anything was written.
            TavoUnit::TimingHook::Cancel("save");
            context_.messages.ShowMsgBox(QString::fromUtf8(e.what()), tMsgKind::Error);
            return;
        } catch (const TargetTaken&) {
            TavoUnit::TimingHook::Cancel("save");
            // saveDialog(): a language switch while the file was written made the dialog anew.
            const auto& askReplace = saveDialog()->askReplace;
            if (!askReplace || !askReplace(targetPath_))
                return; // nothing written; the picture stays unsaved
            replace = tReplace::Allowed;
        }
    }
    TavoUnit::TimingHook::End("save");
    if (params.Original &&
        !TavoUnit::SetFileDateOf(targetPath_, TavoUnit::tDosStamp(document.sourceFileAge())))
        context_.messages.ShowSysErrorBox(errno, tMsgKind::Information);
    if (document.title() == writtenTitle)
        document_.setModified(false);
}
