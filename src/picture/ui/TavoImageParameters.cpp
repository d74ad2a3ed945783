#include "picture/ui/TavoImageParameters.h"

#include "common/WindowPlacement.h"
#include "picture/ui/TfrmRImgPrm.h"
#include "settings/LangText.h"
#include "settings/TavoLanguage.h"
#include "settings/uData.h"

#include <QGuiApplication>
#include <QScreen>

namespace TavoImageParameters {

tImageParamsPanel::tImageParamsPanel(uData::tProgramSettings& settings, const uData::tSettingsFile& file,
                                     tBusyFlag& busy)
    : settings_(settings), file_(file), busy_(busy), working_(settings.ImageParams) {
}

tImageParamsPanel::~tImageParamsPanel() {
    delete window_.data();
}

TfrmRImgPrm* tImageParamsPanel::window() const {
    return window_.data();
}

void tImageParamsPanel::ShowImageParamsPanel(std::uint8_t saveType, QWidget* saveDialog) {
    delete window_.data(); // never two
    window_ = new TfrmRImgPrm(saveDialog);

    // The first showing of a run is centred by the designed size; later ones open where the
    // window was closed.
    if (!position_) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
        position_ = TavoUnit::PlaceOnWorkArea(area, TfrmRImgPrm::kDesignedWidth, TfrmRImgPrm::kDesignedHeight,
                                              TavoUnit::plCenter, TavoUnit::plCenter);
    }
    window_->move(*position_);
    busyHold_.emplace(busy_);
    working_ = settings_.ImageParams;
    // Until the parameters have been saved once, the window tells how it is moved.
    const QString moveHint = settings_.ImageParamsSaved ? QString() : Lang(TavoLanguage::txtMoveHint);
    window_->Fill(working_, moveHint);
    SelectImageParamsPage(saveType);
    // Shown filled, and without running the event loop here: this runs inside the save dialog's
    // show event.
    window_->show();
}

void tImageParamsPanel::SelectImageParamsPage(std::uint8_t saveType) {
    if (window_)
        window_->ViewTabSheet(saveType);
}

void tImageParamsPanel::CloseImageParamsPanel() {
    if (!window_)
        return;
    position_ = window_->pos();
    working_ = window_->Values();
    window_->hide();
    window_->deleteLater();
    window_ = nullptr;
    busyHold_.reset();
}

void tImageParamsPanel::StoreImageParams() {
    settings_.ImageParams = working_;
    file_.SaveImageParams(settings_);
}

} // namespace TavoImageParameters
