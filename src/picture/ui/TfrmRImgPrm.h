#pragma once

#include "settings/ImageParams.h"

#include "controls/TavoFramelessDialog.h"

#include <QPoint>

#include <cstdint>
#include <vector>

class QComboBox;
class QLabel;
class QScrollBar;
class QStackedWidget;
class TTavoCheckBox;

// The small borderless window that floats over the save dialog with the save parameters of the
// chosen file type: one page per type, and the date switch for all of them. The user drags it
// by any of its panels or labels.
class TfrmRImgPrm : public TavoFramelessDialog {
    Q_OBJECT
public:
    static constexpr int kDesignedWidth = 284;
    static constexpr int kDesignedHeight = 155;
    static constexpr int kShownHeight = 124; // one page high: the page area shows no selector

    explicit TfrmRImgPrm(QWidget* parent = nullptr);
    ~TfrmRImgPrm() override;

    // The controls take the parameters; every panel and label gets the move hint (or none).
    void Fill(const tImageParams& params, const QString& moveHint);
    // The title and the page of a save type (1 GIF, 2 JPEG, 3 BMP, 4 PNG); others change nothing.
    void ViewTabSheet(std::uint8_t saveType);
    // What the controls hold now.
    tImageParams Values() const;

    // For tests.
    QLabel* lblTitle() const { return lblTitle_; }
    QLabel* lblValue() const { return lblValue_; }
    QScrollBar* scbJpg() const { return scbJpg_; }
    QComboBox* cbLevel() const { return cbLevel_; }
    TTavoCheckBox* chkGif() const { return chkGif_; }
    TTavoCheckBox* chkPng() const { return chkPng_; }
    TTavoCheckBox* chkOriginal() const { return chkOriginal_; }
    QStackedWidget* pages() const { return pages_; }
    const std::vector<QWidget*>& dragSurfaces() const { return dragSurfaces_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormMouseDown(const QPoint& global);
    void FormMouseMove(const QPoint& global);
    void FormMouseUp();
    void scbJpgChange(int value);

    QLabel* lblTitle_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QLabel* lblLow_ = nullptr;
    QLabel* lblValue_ = nullptr;
    QLabel* lblHigh_ = nullptr;
    QLabel* lblQuality_ = nullptr;
    QWidget* jpgSpacer_ = nullptr;
    QScrollBar* scbJpg_ = nullptr;
    QLabel* lblLevel_ = nullptr;
    QComboBox* cbLevel_ = nullptr;
    TTavoCheckBox* chkGif_ = nullptr;
    TTavoCheckBox* chkPng_ = nullptr;
    TTavoCheckBox* chkOriginal_ = nullptr;
    std::vector<QWidget*> dragSurfaces_; // the window, its panels and labels

    bool dragging_ = false;
    QPoint dragStart_;       // the mouse, on the screen
    QPoint dragWindowStart_; // the window's top-left when the drag began
};
