#pragma once

#include <QDialog>

class TavoCaptionBar;

// The base of the program's frameless windows: no system frame, the application's icon, the
// arrow cursor on the background, F1 for the About window, and, for windows that have one, the
// caption bar with its trimmed system menu ("&About..." added), the double click for About and
// the pull back onto the work area when a move ends. A window adds only its own controls.
class TavoFramelessDialog : public QDialog {
    Q_OBJECT
public:
    // kind: Qt::Dialog for a modal dialog, Qt::Tool for a window floating over another.
    explicit TavoFramelessDialog(QWidget* parent = nullptr, Qt::WindowFlags kind = Qt::Dialog);

    TavoCaptionBar* captionBar() const { return captionBar_; }

    // Pulls the window back inside the work area, top first, then left.
    void ClampToWorkArea();

protected:
    // The caption bar for the window's top (the window lays it out itself).
    TavoCaptionBar* createCaptionBar();
    // The same in the caption's font and colour, as high as the font needs, laid out above the
    // client panel inside the frame's edge.
    TavoCaptionBar* createCaptionBar(const QFont& font, const QColor& color, QWidget* client);

    static constexpr int kEdge = 2; // the frame's edge round caption and client

    // A window with the single fixed border of a dialog draws it in its edge: light above and to
    // the left, dark below and to the right, so that it stands out from a window behind it.
    void setFramed(bool framed) { framed_ = framed; }

    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    TavoCaptionBar* captionBar_ = nullptr;
    bool framed_ = false;
};
