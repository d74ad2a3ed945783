#pragma once

#include "common/BusyFlag.h"
#include "settings/ImageParams.h"

#include <QPoint>
#include <QPointer>

#include <cstdint>
#include <optional>

class QWidget;
class TfrmRImgPrm;

namespace uData {
struct tProgramSettings;
class tSettingsFile;
} // namespace uData

namespace TavoImageParameters {

// The save command's side of the image parameters window: at most one window at a time, the
// working copy it edits, and where it stood when it was last closed in this run. What the user
// sets becomes the current parameters only through StoreImageParams.
class tImageParamsPanel {
public:
    // The window holds busy for as long as it exists.
    tImageParamsPanel(uData::tProgramSettings& settings, const uData::tSettingsFile& file, tBusyFlag& busy);
    ~tImageParamsPanel();
    tImageParamsPanel(const tImageParamsPanel&) = delete;
    tImageParamsPanel& operator=(const tImageParamsPanel&) = delete;

    // Creates the window over the save dialog (its parent, so that it stays usable while the
    // dialog is modal) and shows the page of saveType.
    void ShowImageParamsPanel(std::uint8_t saveType, QWidget* saveDialog);
    // The dialog's type changed. Nothing happens without a window.
    void SelectImageParamsPage(std::uint8_t saveType);
    // The dialog closes, confirmed or not: the controls' values go into the working copy, the
    // position is remembered and the window goes. Nothing happens without a window.
    void CloseImageParamsPanel();
    // The dialog was confirmed: the working copy becomes the current parameters and is written
    // to the settings file.
    void StoreImageParams();

    TfrmRImgPrm* window() const;
    const tImageParams& workingCopy() const { return working_; }
    std::optional<QPoint> rememberedPosition() const { return position_; }

private:
    uData::tProgramSettings& settings_;
    const uData::tSettingsFile& file_;
    tBusyFlag& busy_;
    std::optional<tBusyFlag::Hold> busyHold_;
    QPointer<TfrmRImgPrm> window_;
    tImageParams working_;
    std::optional<QPoint> position_;
};

} // namespace TavoImageParameters
