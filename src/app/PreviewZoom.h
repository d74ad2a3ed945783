#pragma once

#include "picture/document/ViewScale.h"

#include <QObject>

class QScrollArea;
class QWidget;
class TPreviewPanel;
class TStatusLine;
class tTitleDocument;

// How large the main window's preview shows the picture: natural size (as the program always
// showed it), fitted to the scroll box, or a step between, by Ctrl+wheel over the preview,
// Ctrl+minus, Ctrl+plus, Ctrl+0 (fit) and Ctrl+1 (natural size). The choice lasts for the run; a
// fitted view follows the window's size and each new picture. Nothing drawn or saved changes.
class tPreviewZoom : public QObject {
    Q_OBJECT
public:
    // frame holds the panel inside margin pixels of bevel on each side, in the scroll box.
    tPreviewZoom(QWidget& window, QScrollArea& scroll, QWidget& frame, TPreviewPanel& panel, int margin,
                 TStatusLine& status, const tTitleDocument& document);

    void zoomIn();
    void zoomOut();
    void fit();
    void natural();

    const TavoUnitGraphics::tViewScale& view() const { return view_; }
    // The scale that shows the whole picture in the scroll box now.
    double fittedScale() const;
    // The frame takes the panel's size again (after a layout).
    void followPanel();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show(TavoUnitGraphics::tViewScale view);
    void followLayout();

    QScrollArea& scroll_;
    // The scroll box's viewport, whose events are watched: compared by address only, since its
    // last events come while the scroll box is being destroyed, no longer a scroll box to ask.
    const QObject* const viewport_;
    QWidget& frame_;
    TPreviewPanel& panel_;
    const int margin_;
    TStatusLine& status_;
    const tTitleDocument& document_;
    TavoUnitGraphics::tViewScale view_;
    int wheelTurn_ = 0; // of the wheel with Ctrl, short of a notch
};
