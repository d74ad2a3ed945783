#pragma once

#include "common/MessageService.h"

#include "controls/TavoFramelessDialog.h"

class QLabel;
class TTavoBitBtn;
class TavoCaptionBar;

// The program's own message box: an icon, the text and one or two buttons at the bottom right,
// with a sound; the kind (0 to 7) chooses them. The window grows with its text, never below
// 218 x 114.
class TfrmTavoMsg : public TavoFramelessDialog {
    Q_OBJECT
public:
    TfrmTavoMsg(const QString& text, tMsgKind kind, bool systemText, QWidget* parent = nullptr);

    // True when the positive button closed the window.
    bool result() const { return positive_; }

    QLabel* lblTitle() const { return lblTitle_; }
    TTavoBitBtn* btnOk() const { return btnOk_; }
    TTavoBitBtn* btnClose() const { return btnClose_; }
    QWidget* pnlButton() const { return pnlButton_; }

    static constexpr int kMinWidth = 218;
    static constexpr int kMinHeight = 114;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void initGui();
    void applyKind(tMsgKind kind, bool systemText);
    void layOut();

    QString text_;
    bool positive_ = false;
    TavoCaptionBar* captionBar_ = nullptr;
    QWidget* pnlGeneralPanel_ = nullptr;
    QLabel* imgIcon_ = nullptr;
    QLabel* lblTitle_ = nullptr;
    QWidget* pnlButton_ = nullptr;
    TTavoBitBtn* btnOk_ = nullptr;
    TTavoBitBtn* btnClose_ = nullptr;
};

namespace TavoMessages {

// Shows Text with the look of Kind; true when the positive button was pressed.
bool ShowMsgBox(const QString& text, tMsgKind kind);

// The same with the system's text for an error number (errno): at most 255 characters, without
// trailing blanks, control characters or full stops.
bool ShowSysErrorBox(int code, tMsgKind kind);
QString SystemErrorText(int code);

// "Are you sure ... Exit from program?" (kind 4): true only for Yes.
bool ConfirmExit();

// "Abort ignored" (kind 5).
void ShowAbortIgnored();

} // namespace TavoMessages
