/*
 * Builds a borderless dialog and draws its edge by hand. The constructor sets flags, icon and
 * cursor; a derived window then calls one of the createCaptionBar overloads, of which the longer
 * builds on the shorter and installs the layout. When framed_ is set, paintEvent fills the margin
 * this layout leaves free.
 */
#include "controls/TavoFramelessDialog.h"

#include "common/SystemMenuModel.h"
#include "common/TavoType.h"
#include "controls/TavoCaptionBar.h"
#include "controls/TavoCursorSlots.h"
#include "controls/WindowHelpers.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

TavoFramelessDialog::TavoFramelessDialog(QWidget* parent, Qt::WindowFlags kind) : QDialog(parent) {
    setWindowFlags(kind | Qt::FramelessWindowHint);
    setWindowIcon(QApplication::windowIcon());
    TavoUnit::SetSlotCursor(this, TavoCursor::crArrow3D);
}

TavoCaptionBar* TavoFramelessDialog::createCaptionBar() {
    captionBar_ = new TavoCaptionBar(this);
    captionBar_->setIcon(QApplication::windowIcon());
    captionBar_->setButtons(false, false, true);
    TavoUnit::tSystemMenu application; // dialogs have no separate application window here
    TavoUnit::TrimDialogSystemMenu(captionBar_->systemMenu(), application, false, TavoUnit::kAboutCommand);
    return captionBar_;
}

// Installs the dialog's own layout, so the window must not have one yet. A font 20 pixels high
// asks for a bar of 22, unless kHeight is greater.
TavoCaptionBar* TavoFramelessDialog::createCaptionBar(const QFont& font, const QColor& color,
                                                      QWidget* client) {
    TavoCaptionBar* caption = createCaptionBar();
    caption->setCaptionFont(font, color);
    caption->setFixedHeight(std::max(TavoCaptionBar::kHeight, QFontMetrics(font).height() + 2));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(kEdge, kEdge, kEdge, kEdge);
    outer->setSpacing(0);
    outer->addWidget(caption);
    outer->addWidget(client, 1);
    return caption;
}

void TavoFramelessDialog::ClampToWorkArea() {
    const QPoint to = TavoCaptionBar::clampedPosition(frameGeometry());
    // The target is worked out once, before either step; y() below then reads the height just set.
    move(x(), to.y());
    move(to.x(), y());
}

void TavoFramelessDialog::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    if (!framed_)
        return;
    QPainter p(this);
    // Outer: the button face's light and the darkest shadow; inner: white and the dark shadow.
    QPalette outer = palette();
    // DrawBevel reads just Light and Dark, so the outer colours go into those roles of a copy.
    outer.setColor(QPalette::Light, palette().color(QPalette::Midlight));
    outer.setColor(QPalette::Dark, palette().color(QPalette::Shadow));
    TavoUnit::DrawBevel(p, rect(), true, outer);
    TavoUnit::DrawBevel(p, rect().adjusted(1, 1, -1, -1), true, palette());
}

void TavoFramelessDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        TavoType::CallAboutProc();
        return;
    }
    // QDialog still needs the other keys, such as Escape to reject.
    QDialog::keyPressEvent(event);
}
