#include "app/OpenCommand.h"

#include "app/uOrnalis.h"
#include "common/FileDate.h"
#include "common/MessageService.h"
#include "common/OneLine.h"
#include "common/TimingHook.h"
#include "controls/WindowHelpers.h"
#include "dialogs/TfrmRWarn.h"
#include "picture/ui/FileTypesByName.h"
#include "picture/PictureErrors.h"
#include "picture/ui/PicturePreview.h"
#include "picture/PictureSource.h"
#include "picture/TitleDocument.h"
#include "settings/TavoLanguage.h"
#include "settings/uDataTexts.h"
#include "title/TextMeasure.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// The warning's kind for Open ("... open another picture?").
constexpr int kOpenWarning = 3;

} // namespace

tOpenCommand::tOpenCommand(TfrmOrnalis& window) : QObject(&window), window_(window) {
}

QString tOpenCommand::chooseOpenFile() {
    if (openChooser_)
        return openChooser_();
    QFileDialog dialog(&window_, Lang(TavoLanguage::txtSelectSource));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    TavoUnit::SetNameFiltersAsWritten(
        dialog,
        {QStringLiteral("Graphics file (*.gif;*.jpg;*.jpeg;*.bmp;*.png)"),
         QStringLiteral("CompuServe GIF Image   (*.gif)"), QStringLiteral("JPEG Image File   (*.jpg;*.jpeg)"),
         QStringLiteral("Bitmaps   (*.bmp)"), QStringLiteral("Portable Network Graphics   (*.png)")});
    if (!lastOpenFile_.isEmpty())
        dialog.selectFile(lastOpenFile_);
    JudgeFileTypesByName(dialog);
    AttachPicturePreview(dialog);
    const bool russian = window_.context().settings.Language;
    TavoUnit::SetDialogButtonTexts(
        dialog, TavoLanguage::txtOpen.text(russian), TavoLanguage::txtClose.text(russian),
        TavoLanguage::txtGraphicsOfType.text(russian), TavoLanguage::txtImageName.text(russian),
        TavoLanguage::txtLookIn.text(russian));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    lastOpenFile_ = dialog.selectedFiles().first();
    return lastOpenFile_;
}

bool tOpenCommand::LoadPictureInto(const QString& path, QImage& picture) {
    try {
        picture = TavoUnitGraphics::LoadPicture(path);
        return !picture.isNull();
    } catch (const TavoUnitGraphics::NotAPicture&) {
        window_.context().messages.ShowMsgBox(Lang(TavoLanguage::txtLoadFailed) + QStringLiteral(":\r") +
                                                  TavoUnit::OneLine(QFileInfo(path).fileName()),
                                              tMsgKind::Error);
        return false;
    }
}

bool tOpenCommand::askOverUnsavedChanges() {
    bool asked = false;
    const bool agreed = window_.AskToDiscardChanges(kOpenWarning, asked);
    // Every Open that is not refused writes the switch, asked or not.
    window_.context().settingsFile.SaveShowSetting(window_.context().settings);
    return agreed;
}

void tOpenCommand::OpenClick(const QString& givenFile) {
    if (window_.RefuseWhenBusy())
        return;
    if (!askOverUnsavedChanges())
        return;
    const QString chosen = givenFile.isEmpty() ? chooseOpenFile() : givenFile;
    if (chosen.isEmpty())
        return;
    TavoUnit::TimingHook::Begin("open"); // ends at the picture's first paint

    tTitleDocument& document = window_.document();
    const QString previousPath = document.sourcePath();
    const std::int64_t previousAge = document.sourceFileAge();
    const QString previousSize = window_.lblSize()->text();
    const bool previousLoaded = window_.PictureLoaded();

    const QString path = QFileInfo(chosen).absoluteFilePath();
    const auto age = TavoUnit::FileAgeOf(path);
    document.setSource(path, age ? std::int64_t(*age) : -1);
    window_.FormResize();
    window_.lblSize()->setText(Lang(TavoLanguage::txtUnknown));
    // Whatever goes wrong, the status line never names a file that is not shown.
    struct Restore {
        std::function<void()> undo;
        ~Restore() {
            if (undo)
                undo();
        }
    } restore{[&] {
        document.setSource(previousPath, previousAge);
        window_.FormResize();
        window_.lblSize()->setText(previousSize);
        window_.SetPictureLoaded(previousLoaded);
    }};

    tWorkModeScope loading(window_, tWorkMode::Loading);
    QImage picture;
    if (!LoadPictureInto(path, picture)) {
        TavoUnit::TimingHook::Cancel("open");
        return;
    }
    restore.undo = nullptr;

    window_.edText()->setText(Lang(uData::txtTitlePrompt));
    document.setPicture(std::move(picture), document.sourcePath(), document.sourceFileAge());
    window_.UpdatePreview();
    window_.setModified(false);

    window_.setCenterScroll((window_.previewHolder()->width() -
                             TavoUnit::TextWidthOf(window_.edText()->text(), document.font())) /
                            2);
    // The picture area shows before it scrolls: a hidden scroll box has no ranges yet to scroll
    // to the title's end.
    window_.SetPictureLoaded(true);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const tTitleSettings& look = document.look();
    QScrollBar* horizontal = window_.scrollBox()->horizontalScrollBar();
    QScrollBar* vertical = window_.scrollBox()->verticalScrollBar();
    horizontal->setValue((look.Alignment & 0xFF) == 0   ? 0
                         : (look.Alignment & 0xFF) == 1 ? horizontal->maximum()
                                                        : qMax(0, window_.centerScroll()));
    vertical->setValue(look.Location == 0 ? 0 : vertical->maximum());
    window_.edText()->selectAll();
    window_.edText()->setFocus();
}
