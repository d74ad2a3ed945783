#pragma once

#include "settings/TitleSettings.h"
#include "settings/uData.h"

#include "controls/TavoFramelessDialog.h"
#include <QDate>

#include <optional>

class ErrorLogService;
class MessageService;
class QComboBox;
class QLabel;
class QStackedWidget;
class QToolButton;
class TTavoBitBtn;
class TavoCaptionBar;
class tColorChooser;

namespace uBorder {

// The seasonal picture for a month: "spring" March to May, "summer" June to August, "autumn"
// September to November, "winter" for December to February and for anything that is no month.
const char* SeasonOfMonth(int month);

} // namespace uBorder

// The width and colour the border dialog hands back on Set.
struct tBorderChoice {
    std::int32_t size = 0;
    tColor color = 0;
    friend bool operator==(const tBorderChoice&, const tBorderChoice&) = default;
};

// The border dialog: the width and colour of the border round the whole titled picture, with a
// small sample framed in them, starting from the settings' border. Nothing outside changes: Set
// hands both back (chosen()), and the command that opened the dialog stores them.
class TfrmBorder : public TavoFramelessDialog {
    Q_OBJECT
public:
    TfrmBorder(const uData::tProgramSettings& settings, tColorChooser& colors, MessageService& messages,
               ErrorLogService& log, QDate startDate, QWidget* parent = nullptr);

    // True once Set has been pressed; then chosen() holds the border.
    bool result() const { return chosen_.has_value(); }
    const std::optional<tBorderChoice>& chosen() const { return chosen_; }
    tColor workingColor() const { return workingColor_; }

    QComboBox* cmbSize() const { return cmbSize_; }
    QComboBox* cmbColor() const { return cmbColor_; }
    QLabel* lblSize() const { return lblSize_; }
    QLabel* lblColor() const { return lblColor_; }
    QToolButton* btnFirstAid() const { return btnFirstAid_; }
    TTavoBitBtn* btnBgColor() const { return btnBgColor_; }
    // The Set and Close buttons of the page the Language setting shows, and each page's own.
    TTavoBitBtn* btnSet() const;
    TTavoBitBtn* btnClose() const;
    TTavoBitBtn* btnSet_E() const { return btnSet_E_; }
    TTavoBitBtn* btnSet_R() const { return btnSet_R_; }
    QStackedWidget* pages() const { return pages_; }
    TavoCaptionBar* captionBar() const { return captionBar_; }
    // The sample: its bevel, the panel whose edge is the border, the title strip and the picture.
    QWidget* pnlSample() const { return pnlSample_; }
    QWidget* pnlBorder() const { return pnlBorder_; }
    QLabel* lblSampleTitle() const { return lblSampleTitle_; }
    QLabel* imgSeason() const { return imgSeason_; }

    // Enables both Set buttons: any change counts, even back to the stored value.
    void ComponentChange();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void initGui();
    void FormCreate(QDate startDate);
    void FormActivate();
    void cmbSizeChange();
    void cmbColorChange();
    void btnBgColorClick();
    void btnFirstAidClick();
    void btnSetClick();
    void selectColorItem(tColor color);
    void paintSampleBorder(const QColor& color);
    // Runs a handler so that an error goes to the error log and not through Qt's event loop.
    template <class Handler> void guarded(Handler handler);

    const uData::tProgramSettings& settings_;
    tColorChooser& colors_;
    MessageService& messages_;
    ErrorLogService& log_;

    tColor workingColor_ = 0;
    std::optional<tBorderChoice> chosen_;
    bool activated_ = false; // the set-up on activation has run for this showing

    TavoCaptionBar* captionBar_ = nullptr;
    QWidget* pnlSample_ = nullptr;
    QWidget* pnlBorder_ = nullptr;
    QLabel* lblSampleTitle_ = nullptr;
    QLabel* imgSeason_ = nullptr;
    QLabel* lblSize_ = nullptr;
    QComboBox* cmbSize_ = nullptr;
    QToolButton* btnFirstAid_ = nullptr;
    QLabel* lblColor_ = nullptr;
    QComboBox* cmbColor_ = nullptr;
    TTavoBitBtn* btnBgColor_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    TTavoBitBtn* btnSet_E_ = nullptr;
    TTavoBitBtn* btnClose_E_ = nullptr;
    TTavoBitBtn* btnSet_R_ = nullptr;
    TTavoBitBtn* btnClose_R_ = nullptr;
};

namespace uBorder {

// Shows the border dialog modally and frees it; the border chosen with Set, none otherwise.
std::optional<tBorderChoice> ShowBorderDialog(const uData::tProgramSettings& settings, tColorChooser& colors,
                                              MessageService& messages, ErrorLogService& log, QDate startDate,
                                              QWidget* parent = nullptr);

} // namespace uBorder
