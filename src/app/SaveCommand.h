#pragma once

#include "picture/road/SavePicture.h"

#include <QObject>
#include <QString>

#include <memory>

class tCommandHost;
class tTitleDocument;
struct tProgramContext;
class TSavePictureDialog;
namespace TavoImageParameters {
class tImageParamsPanel;
}

// Save: the busy check, the save dialog with the image parameters window over it, then the
// composed picture written in the chosen type. It keeps the dialog, the parameters window and
// the type and name last confirmed, for the rest of the run.
class tSaveCommand : public QObject {
    Q_OBJECT
public:
    tSaveCommand(tCommandHost& host, tTitleDocument& document, tProgramContext& context,
                 QObject* parent = nullptr);
    ~tSaveCommand() override;

    void SaveClick();

    // Made at the first save, not at start: a file dialog starts reading its folder at once.
    TSavePictureDialog* saveDialog();
    TavoImageParameters::tImageParamsPanel& imageParams() const { return *imageParams_; }
    TavoUnitGraphics::tSaveType saveType() const { return saveType_; }
    const QString& targetPath() const { return targetPath_; }
    void retranslate();

private:
    void SaveDialogShow();
    void SaveDialogTypeChange();
    void SaveDialogClose();

    tCommandHost& host_;
    tTitleDocument& document_;
    tProgramContext& context_;
    TSavePictureDialog* saveDialog_ = nullptr; // a child of the dialogs' parent
    QString folder_;                           // where the dialog was before it was made again
    QString folderOfSource_;                   // the picture whose folder the dialog was last sent to
    std::unique_ptr<TavoImageParameters::tImageParamsPanel> imageParams_;
    TavoUnitGraphics::tSaveType saveType_ = TavoUnitGraphics::stJpeg;
    QString targetPath_;
};
