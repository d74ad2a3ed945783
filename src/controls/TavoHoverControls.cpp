/*
 * Changes a control's caption colour and font style while the pointer is over it, and paints a
 * label with a drop shadow. On enter, the current look is read from palette and font and handed to
 * the control's HoverRule, which returns the look to apply; on leave, the rule supplies the look
 * again without being given one. The button and check box go through HoverEnter and HoverLeave,
 * while the hover label runs the same steps itself because its shadow colour lies outside palette
 * and font.
 */
#include "controls/TavoHoverControls.h"

#include "common/Color.h"

#include <QEnterEvent>
#include <QPainter>
#include <QStyle>

namespace TavoControls {

namespace {

tFontStyle styleOf(const QFont& font) {
    return {font.bold(), font.italic(), font.underline(), font.strikeOut()};
}

// Push buttons draw their caption in ButtonText, check boxes and labels in WindowText; reading and
// writing must use the same role or the hover colour would not show.
QPalette::ColorRole textRole(const QWidget& widget) {
    return qobject_cast<const QPushButton*>(&widget) ? QPalette::ButtonText : QPalette::WindowText;
}

// The defaults every hover control starts with: a hand cursor, the parent's colour and font,
// a white hover colour and, as hover style, the style its font has now.
template <typename Control> void construct(Control& control, HoverRule& hover) {
    control.setCursor(Qt::PointingHandCursor);
    control.setAutoFillBackground(false); // the parent's colour shows through
    hover.FontColorMove = 0xFFFFFF;
    // Taken once, at construction: a font given to the control later does not change the hover
    // style, which then has to be set with setFontStyleMove.
    hover.FontStyleMove = styleOf(control.font());
    control.update();
}

} // namespace

void HoverEnter(QWidget& widget, HoverRule& rule) {
    ApplyLook(widget, rule.enter(CurrentLook(widget)));
}

void HoverLeave(QWidget& widget, const HoverRule& rule) {
    ApplyLook(widget, rule.leave());
}

tHoverLook CurrentLook(const QWidget& widget, tColor shadowColor) {
    return {ColorOfRgb(widget.palette().color(textRole(widget)).rgb()), styleOf(widget.font()), shadowColor};
}

// Starts from copies of the widget's palette and font, so the other colours, the family and the
// size stay as they are. look.shadowColor is not used here; a caller with a shadow sets it
// separately.
void ApplyLook(QWidget& widget, const tHoverLook& look) {
    QPalette palette = widget.palette();
    palette.setColor(textRole(widget), QColor(ColorToRgb(look.fontColor)));
    widget.setPalette(palette);
    QFont font = widget.font();
    font.setBold(look.fontStyle.bold);
    font.setItalic(look.fontStyle.italic);
    font.setUnderline(look.fontStyle.underline);
    font.setStrikeOut(look.fontStyle.strikeOut);
    widget.setFont(font);
}

} // namespace TavoControls

using namespace TavoControls;

TTavoBitBtn::TTavoBitBtn(QWidget* parent) : QPushButton(parent) {
    construct(*this, hover_);
}

// Changes the rule alone, not the palette: with the pointer already over the button, the new
// colour shows from the next enter on.
void TTavoBitBtn::setFontColorMove(tColor color) {
    hover_.FontColorMove = color;
    update();
}

void TTavoBitBtn::setFontStyleMove(const tFontStyle& style) {
    hover_.FontStyleMove = style;
    update();
}

void TTavoBitBtn::enterEvent(QEnterEvent* event) {
    HoverEnter(*this, hover_);
    event->accept();
}

void TTavoBitBtn::leaveEvent(QEvent* event) {
    HoverLeave(*this, hover_);
    event->accept();
}

TTavoCheckBox::TTavoCheckBox(QWidget* parent) : QCheckBox(parent) {
    construct(*this, hover_);
}

void TTavoCheckBox::setFontColorMove(tColor color) {
    hover_.FontColorMove = color;
    update();
}

void TTavoCheckBox::setFontStyleMove(const tFontStyle& style) {
    hover_.FontStyleMove = style;
    update();
}

void TTavoCheckBox::enterEvent(QEnterEvent* event) {
    HoverEnter(*this, hover_);
    event->accept();
}

void TTavoCheckBox::leaveEvent(QEvent* event) {
    HoverLeave(*this, hover_);
    event->accept();
}

TRxLabel::TRxLabel(QWidget* parent) : QLabel(parent) {
}

void TRxLabel::setShadowColor(tColor color) {
    shadowColor_ = color;
    update();
}

void TRxLabel::setShadowSize(int pixels) {
    shadowSize_ = pixels;
    update();
}

void TRxLabel::setShadowPos(ShadowPos position) {
    shadowPos_ = position;
    update();
}

// Replaces QLabel's painting altogether and draws text() as plain characters, so rich text or a
// pixmap would not appear.
void TRxLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const int flags = int(alignment()) | (wordWrap() ? int(Qt::TextWordWrap) : 0);
    // A size of zero or less means no shadow. Size 2 at UpperRight gives dx 2 and dy -2. The
    // shadow is drawn first so that the caption lies over it.
    if (shadowSize_ > 0) {
        const int dx = (shadowPos_ == ShadowPos::UpperRight || shadowPos_ == ShadowPos::LowerRight)
                           ? shadowSize_
                           : -shadowSize_;
        const int dy = (shadowPos_ == ShadowPos::LowerLeft || shadowPos_ == ShadowPos::LowerRight)
                           ? shadowSize_
                           : -shadowSize_;
        painter.setPen(QColor(ColorToRgb(shadowColor_)));
        painter.drawText(area.translated(dx, dy), flags, text());
    }
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(area, flags, text());
}

TTavoRxLabel::TTavoRxLabel(QWidget* parent) : TRxLabel(parent) {
    construct(*this, hover_);
    // Replaces the grey TRxLabel starts with; under the pointer the shadow turns from white to
    // black.
    setShadowColor(0xFFFFFF);
    hover_.ShadowColorMove = 0x000000;
}

void TTavoRxLabel::setFontColorMove(tColor color) {
    hover_.FontColorMove = color;
    update();
}

void TTavoRxLabel::setShadowColorMove(tColor color) {
    hover_.ShadowColorMove = color;
    update();
}

void TTavoRxLabel::setFontStyleMove(const tFontStyle& style) {
    hover_.FontStyleMove = style;
    update();
}

void TTavoRxLabel::enterEvent(QEnterEvent* event) {
    // The present shadow colour goes into the rule along with the font look, so that the rule has
    // the complete look to work from.
    const tHoverLook look = hover_.enter(CurrentLook(*this, ShadowColor()));
    setShadowColor(look.shadowColor);
    ApplyLook(*this, look);
    event->accept();
}

void TTavoRxLabel::leaveEvent(QEvent* event) {
    const tHoverLook look = hover_.leave();
    setShadowColor(look.shadowColor);
    ApplyLook(*this, look);
    event->accept();
}
