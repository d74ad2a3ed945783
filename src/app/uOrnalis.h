#pragma once

#include "app/ProgramContext.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QStackedWidget;
class QToolButton;
class TRxLabel;
class TavoCaptionBar;
class TPreviewPanel;
class QScrollArea;
class QTranslator;
class TSavePictureDialog;
namespace TavoImageParameters {
class tImageParamsPanel;
}

// The main window: caption bar, menus, toolbar, the viewer or the big "please wait" message,
// and the status line with the composed size and the picture's path.
class TfrmOrnalis : public QWidget {
    Q_OBJECT
public:
    explicit TfrmOrnalis(tProgramContext& context, QWidget* parent = nullptr);
    ~TfrmOrnalis() override;

    // Work modes: 2 loading, 3 saving, 4 forming the preview, 5 closing (the message shows and
    // Busy is set); 6 ready (the viewer shows).
    void SetWorkMode(std::uint8_t mode);
    void SetPictureLoaded(bool value);
    void ApplyLanguage();
    void LanguageClick(int tag);
    void mnShowClick();
    void mnPropertiesClick();
    void btnTextClick();

    // Open: the busy check, the warning, then the open dialog (or the given file: the command
    // line and a dropped file), loading, and the fresh preview.
    void OpenClick(const QString& givenFile = {});
    // The open dialog; tests put their own chooser here. An empty answer is a cancel.
    void setOpenChooser(std::function<QString()> chooser) { openChooser_ = std::move(chooser); }
    // A file to open at the first activation instead of the open dialog.
    void setStartFile(const QString& path) { startFile_ = path; }
    void UpdatePreview();

    // Save: the busy check, the save dialog with the image parameters window over it, then the
    // composed picture written in the chosen type.
    void SaveClick();
    TSavePictureDialog* saveDialog();
    TavoImageParameters::tImageParamsPanel& imageParams() const { return *imageParams_; }
    std::uint8_t saveType() const { return saveType_; }
    const QString& targetPath() const { return targetPath_; }
    TPreviewPanel* previewPanel() const { return pnlBorder_; }
    int centerScroll() const { return centerScroll_; }
    QScrollArea* scrollBox() const { return scroll_; }
    // The refusal of a command while Busy; true when the command must stop.
    bool RefuseWhenBusy();

    bool Busy() const { return busy_; }
    void setBusy(bool value) { busy_ = value; }
    bool Modified() const { return modified_; }
    void setModified(bool value) { modified_ = value; }
    bool PictureLoaded() const { return pictureLoaded_; }
    std::uint8_t workMode() const { return workMode_; }
    const QString& sourcePath() const { return sourcePath_; }
    void setSourcePath(const QString& path);

    // For tests and the commands of other windows.
    TavoCaptionBar* captionBar() const { return captionBar_; }
    QLabel* lblSize() const { return lblSize_; }
    QLabel* lblPath() const { return lblPath_; }
    QLineEdit* edText() const { return edText_; }
    QStackedWidget* toolbarPages() const { return toolbarPages_; }
    QAction* action(const char* name) const;
    QMenu* pmText() const { return pmText_; }
    QLabel* lblMessages() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void InitMainWindow();
    void createMenus();
    void createToolbar(QWidget* viewer);
    void createStatusLine();
    void createTitleMenu();
    void FormActivate();
    void FormResize();
    bool FormCloseQuery();
    void FormClose();
    void setShowImage();
    void useQtTexts(bool russian);
    QString chooseOpenFile();
    bool LoadPictureInto(const QString& path, QImage& picture);
    void EditChange();
    void SaveDialogShow();
    void SaveDialogTypeChange();
    void SaveDialogClose();
    void EditMouseMove();

    tProgramContext& context_;

    bool busy_ = false;
    bool modified_ = false;
    bool pictureLoaded_ = false;
    bool mainWindowActivated_ = false;
    bool titleIsPrompt_ = false;
    bool closing_ = false;
    std::uint8_t workMode_ = 0;
    QString sourcePath_;
    std::int64_t sourceFileAge_ = -1;
    int centerScroll_ = 0;
    QString startFile_;
    QString lastOpenFile_;
    std::function<QString()> openChooser_;
    QScrollArea* scroll_ = nullptr;
    TSavePictureDialog* saveDialog_ = nullptr;
    std::unique_ptr<TavoImageParameters::tImageParamsPanel> imageParams_;
    std::uint8_t saveType_ = 2;
    std::unique_ptr<QTranslator> qtTexts_; // Qt's own dialog texts in Russian
    QString targetPath_;
    QWidget* pnlPreview_ = nullptr;
    TPreviewPanel* pnlBorder_ = nullptr;

    TavoCaptionBar* captionBar_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    QMenu* mnFile_ = nullptr;
    QMenu* mnLanguage_ = nullptr;
    QMenu* mnHelp_ = nullptr;
    QMenu* pmText_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QWidget* pnlMessages_ = nullptr;
    QWidget* pnlViewer_ = nullptr;
    TRxLabel* lblMessages_ = nullptr;
    TRxLabel* lblViewer_ = nullptr;
    QWidget* pnlGeneralPanel_ = nullptr;
    QLabel* lblText_ = nullptr;
    QLineEdit* edText_ = nullptr;
    QStackedWidget* toolbarPages_ = nullptr;
    std::array<QToolButton*, 5> english_{};
    std::array<QToolButton*, 5> russian_{};
    std::vector<QWidget*> modeSeparators_; // the bevels after Text, Border and Save
    QLabel* lblSize_ = nullptr;
    QLabel* lblPath_ = nullptr;
};
