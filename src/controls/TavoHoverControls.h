#pragma once

#include "controls/HoverLook.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

// Buttons, check boxes and labels whose caption takes another colour and style (and for the
// label another shadow colour) while the mouse pointer is over them.
namespace TavoControls {

// The look of a widget's caption, read and written through its font and palette.
tHoverLook CurrentLook(const QWidget& widget, tColor shadowColor = 0);
void ApplyLook(QWidget& widget, const tHoverLook& look);

// The enter and leave rule on a widget's look.
void HoverEnter(QWidget& widget, HoverRule& rule);
void HoverLeave(QWidget& widget, const HoverRule& rule);

} // namespace TavoControls

// A push button with a glyph.
class TTavoBitBtn : public QPushButton {
    Q_OBJECT
public:
    explicit TTavoBitBtn(QWidget* parent = nullptr);

    tColor FontColorMove() const { return hover_.FontColorMove; }
    void setFontColorMove(tColor color);
    tFontStyle FontStyleMove() const { return hover_.FontStyleMove; }
    void setFontStyleMove(const tFontStyle& style);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    HoverRule hover_;
};

class TTavoCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit TTavoCheckBox(QWidget* parent = nullptr);

    tColor FontColorMove() const { return hover_.FontColorMove; }
    void setFontColorMove(tColor color);
    tFontStyle FontStyleMove() const { return hover_.FontStyleMove; }
    void setFontStyleMove(const tFontStyle& style);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    HoverRule hover_;
};

// A label drawn with a one-colour drop shadow.
class TRxLabel : public QLabel {
    Q_OBJECT
public:
    enum class ShadowPos { UpperLeft, UpperRight, LowerLeft, LowerRight };

    explicit TRxLabel(QWidget* parent = nullptr);

    tColor ShadowColor() const { return shadowColor_; }
    void setShadowColor(tColor color);
    void setShadowSize(int pixels);
    void setShadowPos(ShadowPos position);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    tColor shadowColor_ = 0x808080;
    int shadowSize_ = 1;
    ShadowPos shadowPos_ = ShadowPos::LowerRight;
};

// The shadowed label with the hover look (links).
class TTavoRxLabel : public TRxLabel {
    Q_OBJECT
public:
    explicit TTavoRxLabel(QWidget* parent = nullptr);

    tColor FontColorMove() const { return hover_.FontColorMove; }
    void setFontColorMove(tColor color);
    tColor ShadowColorMove() const { return hover_.ShadowColorMove; }
    void setShadowColorMove(tColor color);
    tFontStyle FontStyleMove() const { return hover_.FontStyleMove; }
    void setFontStyleMove(const tFontStyle& style);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    HoverRule hover_;
};
