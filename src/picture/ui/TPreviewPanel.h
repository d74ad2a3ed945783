#pragma once

#include "picture/document/ScaledComposition.h"

#include <QWidget>

class tTitleDocument;

// The border panel of the preview: the composed picture at its natural size, each part that
// needs painting made by the very code that makes the saved file's rows, so what the user sees
// is the file pixel for pixel. Scaled down, it shows those rows box-filtered, made once for the
// scale (and for the strip alone as the title is typed). It shows a document it does not own.
class TPreviewPanel : public QWidget {
    Q_OBJECT
public:
    explicit TPreviewPanel(const tTitleDocument& document, QWidget* parent = nullptr);

    // The part of the natural size shown, (0, 1]; the panel takes the scaled size.
    void setScale(double scale);
    double scale() const { return scale_; }
    // The scaled picture as it is painted (null at the natural size), for tests.
    const QImage& scaledImage() const { return scaled_.image(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void followLayout();
    void followStrip();
    bool scaled() const { return scale_ < 1.0; }
    void paintNatural(const QRect& part);
    void paintScaled(const QRect& part);

    const tTitleDocument& document_;
    double scale_ = 1.0;
    TavoUnitGraphics::tScaledComposition scaled_;
    bool scaledStale_ = true; // made again at the next paint
    bool stripStale_ = false; // the strip's rows made again at the next paint
};
