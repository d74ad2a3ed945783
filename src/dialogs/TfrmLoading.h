#pragma once

#include <QWidget>

class QLabel;
class TRxLabel;

// The "Loading" card the program shows first of all: the icon and a big red word on white in an
// olive frame, above every window, with the wait cursor, until the main window is activated for
// the first time.
class TfrmLoading : public QWidget {
    Q_OBJECT
public:
    // russian: the Russian caption (the stored language is Russian on a Cyrillic system).
    explicit TfrmLoading(bool russian = false, QWidget* parent = nullptr);
    // The caption in the stored language, once the start-up knows it.
    void speak(bool russian);

    QWidget* pnlGeneralPanel() const { return pnlGeneralPanel_; }
    QWidget* pnlGeneralWork() const { return pnlGeneralWork_; }
    QLabel* imgIcon() const { return imgIcon_; }
    TRxLabel* lblLoading() const { return lblLoading_; }

    // A frame flies in from the screen's bottom-right corner to the window's place; then the
    // window shows and is painted before this returns, so that it is seen while the rest of
    // the start keeps the event loop waiting.
    void ShowAndPaint();

    static constexpr int kWidth = 345;
    static constexpr int kHeight = 108;

private:
    QWidget* pnlGeneralPanel_ = nullptr;
    QWidget* pnlGeneralWork_ = nullptr;
    QLabel* imgIcon_ = nullptr;
    TRxLabel* lblLoading_ = nullptr;
};

namespace TavoLoading {

// The opening effect: an outline that flies from an empty rectangle at the screen's
// bottom-right corner to target over the given time, on top of everything and transparent to
// the mouse. Returns when it is over and the outline is gone.
void FlyIn(const QRect& screen, const QRect& target, int milliseconds);

} // namespace TavoLoading
