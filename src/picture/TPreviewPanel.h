#pragma once

#include <QImage>
#include <QWidget>

class tTitleDocument;

// The border panel of the preview: the border colour round everything, the picture at its
// natural size and the title strip, each drawn from the very pieces the saved picture is made
// of, so what the user sees is the file pixel for pixel. It shows a document it does not own.
class TPreviewPanel : public QWidget {
    Q_OBJECT
public:
    explicit TPreviewPanel(const tTitleDocument& document, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void followLayout();
    void followStrip();

    const tTitleDocument& document_;
    QImage strip_; // drawn once per change, not once per paint
};
