#pragma once

#include "common/WindowPlacement.h"
#include "controls/TavoFramelessDialog.h"

class TRxLabel;
class TTavoBitBtn;

// "Program is already running": the elliptic window a second copy shows before it ends. It
// plays its sound, follows a drag with any mouse button on its ring, its ellipse or its texts
// (never on Close), and closes with Close or Esc.
class TfrmRunning : public TavoFramelessDialog {
    Q_OBJECT
public:
    explicit TfrmRunning(QWidget* parent = nullptr);
    ~TfrmRunning() override;

    QWidget* Shape() const { return shape_; }
    TRxLabel* lblText() const { return lblText_; }
    TRxLabel* lblTitle() const { return lblTitle_; }
    TTavoBitBtn* btnClose() const { return btnClose_; }

    static constexpr int kWidth = 500;
    static constexpr int kHeight = 160;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void FormMouseDown(const QPoint& pointer);
    void FormMouseMove(const QPoint& pointer);
    void FormMouseUp();

    TavoUnit::tWindowDrag drag_;
    QWidget* shape_ = nullptr;
    TRxLabel* lblText_ = nullptr;
    TRxLabel* lblTitle_ = nullptr;
    TTavoBitBtn* btnClose_ = nullptr;
};

namespace TavoRunning {

// Shows the already-running window modally and frees it when it closes.
void ShowRunningWindow();

} // namespace TavoRunning
