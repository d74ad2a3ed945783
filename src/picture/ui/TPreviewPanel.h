#pragma once

#include <QWidget>

class tTitleDocument;

// The border panel of the preview: the composed picture at its natural size, each part that
// needs painting made by the very code that makes the saved file's rows, so what the user sees
// is the file pixel for pixel. It shows a document it does not own.
class TPreviewPanel : public QWidget {
    Q_OBJECT
public:
    explicit TPreviewPanel(const tTitleDocument& document, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void followLayout();

    const tTitleDocument& document_;
};
