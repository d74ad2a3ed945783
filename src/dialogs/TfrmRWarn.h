#pragma once

#include "settings/uData.h"

#include "controls/TavoFramelessDialog.h"

class QLabel;
class TTavoBitBtn;
class TavoCaptionBar;

// The warning before unsaved work is thrown away: a fixed title, the question of the kind, Yes
// and No, and the switch that turns these warnings off or on (the Show setting, written at once).
class TfrmRWarn : public TavoFramelessDialog {
    Q_OBJECT
public:
    TfrmRWarn(int kind, bool showSwitch, int captionSize, uData::tProgramSettings& settings,
              const uData::tSettingsFile& file, QWidget* parent = nullptr);

    bool result() const { return positive_; }

    QLabel* lblTitle() const { return lblTitle_; }
    QLabel* lblSubMsg() const { return lblSubMsg_; }
    QLabel* lblShow() const { return lblShow_; }
    QLabel* imgShow() const { return imgShow_; }
    QWidget* pnlShow() const { return pnlShow_; }
    TTavoBitBtn* btnYes() const { return btnYes_; }
    TTavoBitBtn* btnNo() const { return btnNo_; }
    TavoCaptionBar* captionBar() const { return captionBar_; }

    // Flips the Show setting, its picture and hints, and stores it.
    void toggleShow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void initGui(int captionSize);
    void showSwitchState();

    uData::tProgramSettings& settings_;
    const uData::tSettingsFile& file_;
    bool positive_ = false;
    TavoCaptionBar* captionBar_ = nullptr;
    QLabel* imgWarning_ = nullptr;
    QLabel* lblTitle_ = nullptr;
    QLabel* lblSubMsg_ = nullptr;
    QWidget* pnlShow_ = nullptr;
    QLabel* imgShow_ = nullptr;
    QLabel* lblShow_ = nullptr;
    TTavoBitBtn* btnNo_ = nullptr;
    TTavoBitBtn* btnYes_ = nullptr;
};

namespace TavoWarnings {

// True when the user answered Yes.
bool ShowWarningDialog(int kind, bool showSwitch, int captionSize, uData::tProgramSettings& settings,
                       const uData::tSettingsFile& file);

// The switch's two pictures: a red square with the thumb down (off), a green one with the thumb
// up (on).
QPixmap ShowSwitchPicture(bool on);

} // namespace TavoWarnings
