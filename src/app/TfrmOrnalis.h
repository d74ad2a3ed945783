#pragma once

#include "app/CommandHost.h"
#include "app/ProgramContext.h"
#include "common/BusyFlag.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class ErrorLogService;
class QLabel;
class QLineEdit;
class QScrollArea;
class QStackedWidget;
class QTranslator;
class tColorChooser;
class TPreviewPanel;
class tPreviewZoom;
class TRxLabel;
class TStatusLine;
class TavoCaptionBar;
class tBorderCommand;
class tMainMenus;
class tOpenCommand;
class tSaveCommand;
class tTitleCommands;
class tTitleDocument;

// The main window: caption bar, menus, toolbar, the viewer or the big "please wait" message,
// and the status line with the composed size and the picture's path. It owns the title document
// and the commands that work on it; each command is a small object of its own.
class TfrmOrnalis : public QWidget, public tCommandHost {
    Q_OBJECT
public:
    explicit TfrmOrnalis(tProgramContext& context, QWidget* parent = nullptr);
    ~TfrmOrnalis() override;

    tProgramContext& context() const { return context_; }
    ErrorLogService& errorLog() const;
    tTitleDocument& document() const { return *document_; }
    tMainMenus& menus() const { return *menus_; }
    tOpenCommand& openCommand() const { return *open_; }
    tSaveCommand& saveCommand() const { return *save_; }
    tTitleCommands& titleCommands() const { return *title_; }

    // The work mode shows itself at once; modes 2 to 5 hold Busy until another mode is set.
    void SetWorkMode(tWorkMode mode) override;
    tWorkMode workMode() const { return workMode_; }
    void SetPictureLoaded(bool value) override;
    bool PictureLoaded() const override { return pictureLoaded_; }
    void ApplyLanguage();
    void LanguageClick(int tag);
    void mnShowClick();
    void mnPropertiesClick();
    // The Show setting's mark in the Help menu.
    void ShowWarningsMark();

    // The commands, as the menus and toolbar call them; tests call them too.
    void OpenClick(const QString& givenFile = {});
    void SaveClick();
    // Open for a file another copy handed over: one that cannot be read gets "Load failed".
    void OpenHandedFile(const QString& path);
    // A file to open at the first activation instead of the open dialog.
    void setStartFile(const QString& path) { startFile_ = path; }
    // Runs once, at the first activation (the start-up hides its splash window there).
    void setFirstActivationHook(std::function<void()> hook) { firstActivation_ = std::move(hook); }

    // The session manager's question at the end of a session: false keeps the session going
    // (unsaved changes the user wants to keep); nothing is asked while a load or save runs.
    // Public for tests, which cannot make a session manager.
    bool AgreeToEndSession();

    // The path field, shortened to the room it has.
    void FormResize();

    // What the commands may ask of the window (CommandHost.h).
    bool RefuseWhenBusy() override;
    bool AskToDiscardChanges(int warningKind, bool& asked) override;
    bool Busy() const { return busy_.isSet(); }
    tBusyFlag& busyFlag() override { return busy_; }
    // Whether the document changed since it was opened or saved.
    bool Modified() const;
    void setModified(bool value);
    QWidget* dialogParent() override { return this; }
    void ShowTitlePrompt() override;
    void FocusTitle() override;
    void RevealTitle(bool sideways, bool upOrDown) override;
    tColorChooser& colorChooser() override { return *colors_; }
    // Tests put their own colour dialog here; both commands that use it then get it.
    void setColorChooser(std::unique_ptr<tColorChooser> colors);
    const QString& sourcePath() const;
    // Where a centred title is scrolled to (fixed when a picture is opened).
    int centerScroll() const { return centerScroll_; }

    // A menu item by its name (the menus' own, shared with their toolbar copies).
    QAction* action(const char* name) const;
    // How large the preview shows the picture.
    tPreviewZoom& zoom() const { return *zoom_; }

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
    QWidget* createViewer();
    void createStatusLine();
    void connectCommands();
    void FormActivate();
    bool FormCloseQuery();
    bool AskBeforeClosing();
    void FormClose();
    void useQtTexts(bool russian);
    void EditChange();
    void EditMouseMove();

    tProgramContext& context_;
    tBusyFlag busy_;
    std::optional<tBusyFlag::Hold> workModeHold_;
    bool pictureLoaded_ = false;
    bool mainWindowActivated_ = false;
    bool titleIsPrompt_ = false;
    bool closing_ = false;
    tWorkMode workMode_ = tWorkMode::None;
    int centerScroll_ = 0;
    QString startFile_;
    std::function<void()> firstActivation_;
    std::unique_ptr<QTranslator> qtTexts_; // Qt's own dialog texts in Russian
    std::unique_ptr<tColorChooser> colors_;

    tTitleDocument* document_ = nullptr; // children of the window
    tMainMenus* menus_ = nullptr;
    tOpenCommand* open_ = nullptr;
    tSaveCommand* save_ = nullptr;
    tTitleCommands* title_ = nullptr;
    tBorderCommand* border_ = nullptr;
    tPreviewZoom* zoom_ = nullptr;

    TavoCaptionBar* captionBar_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QWidget* pnlMessages_ = nullptr;
    QWidget* pnlViewer_ = nullptr;
    TRxLabel* lblMessages_ = nullptr;
    TRxLabel* lblViewer_ = nullptr;
    QWidget* pnlGeneralPanel_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* pnlPreview_ = nullptr;
    TPreviewPanel* pnlBorder_ = nullptr;
    QLabel* lblText_ = nullptr;
    QLineEdit* edText_ = nullptr;
    TStatusLine* statusLine_ = nullptr;
};
