#pragma once

#include <QFrame>

class QLabel;
class tTitleDocument;

// The main window's status line: the size of the picture Save would write and the source's
// path, shortened to the room it has. It follows the document: a new source shows its path with
// the size unknown until the picture is shown, a new layout its size.
class TStatusLine : public QFrame {
    Q_OBJECT
public:
    TStatusLine(const tTitleDocument& document, QWidget* parent);
    // The texts of the current language; the size reads "Unknown" again until the next layout,
    // as it always has after a language switch.
    void retranslate();
    // The path again for the room it has now.
    void showPath();
    // The preview's scale, added to the size while it is below 1 ("650x506, 25 %").
    void setViewScale(double scale);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showSource();
    void showSize();

    const tTitleDocument& document_;
    double viewScale_ = 1.0;
    QLabel* lblSize_ = nullptr;
    QLabel* lblPath_ = nullptr;
};
