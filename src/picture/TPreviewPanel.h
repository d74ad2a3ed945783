#pragma once

#include "title/TitleLayout.h"

#include <QImage>
#include <QWidget>

// The border panel of the preview: the border colour round everything, the picture at its
// natural size and the title strip, each drawn from the very pieces the saved picture is made
// of, so what the user sees is the file pixel for pixel.
class TPreviewPanel : public QWidget {
    Q_OBJECT
public:
    explicit TPreviewPanel(QWidget* parent = nullptr);

    void setPicture(const QImage& rgb);
    const QImage& picture() const { return picture_; }

    // Lays the panel out for the settings, font and title (the panel takes the composed size).
    void layOut(const tTitleSettings& settings, const QFont& font, const QString& title);

    // Typing changes the title only: the strip keeps its height and place.
    void setTitle(const QString& title);

    const tTitleLayout& layout() const { return layout_; }

    // What the panel shows, as an RGB888 image of the composed size.
    QImage composition() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void renderStrip();

    QImage picture_;
    tTitleSettings settings_;
    QFont font_;
    QString title_;
    tTitleLayout layout_;
    QImage strip_;
};
