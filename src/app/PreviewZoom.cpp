#include "app/PreviewZoom.h"

#include "app/StatusLine.h"
#include "common/TimingHook.h"
#include "picture/document/TitleDocument.h"
#include "picture/ui/TPreviewPanel.h"

#include <QCoreApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QWheelEvent>

using namespace TavoUnitGraphics;

tPreviewZoom::tPreviewZoom(QWidget& window, QScrollArea& scroll, QWidget& frame, TPreviewPanel& panel,
                           int margin, TStatusLine& status, const tTitleDocument& document)
    : QObject(&window), scroll_(scroll), viewport_(scroll.viewport()), frame_(frame), panel_(panel),
      margin_(margin), status_(status), document_(document) {
    // The keypad's keys match these too.
    const struct {
        QKeyCombination keys;
        void (tPreviewZoom::*slot)();
    } bindings[] = {{Qt::CTRL | Qt::Key_Minus, &tPreviewZoom::zoomOut},
                    {Qt::CTRL | Qt::Key_Plus, &tPreviewZoom::zoomIn},
                    {Qt::CTRL | Qt::Key_Equal, &tPreviewZoom::zoomIn}, // plus without Shift
                    {Qt::CTRL | Qt::Key_0, &tPreviewZoom::fit},
                    {Qt::CTRL | Qt::Key_1, &tPreviewZoom::natural}};
    for (const auto& binding : bindings) {
        auto* s = new QShortcut(QKeySequence(binding.keys), &window);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, binding.slot);
    }
    scroll_.viewport()->installEventFilter(this); // the same viewport_ for the scroll box's life
    connect(&document_, &tTitleDocument::layoutChanged, this, &tPreviewZoom::followLayout);
}

double tPreviewZoom::fittedScale() const {
    const QSize room = scroll_.maximumViewportSize() - QSize(2 * margin_, 2 * margin_);
    return FittedScale(document_.layout().canvas, room);
}

void tPreviewZoom::zoomIn() {
    show(ZoomedIn(view_, fittedScale()));
}

void tPreviewZoom::zoomOut() {
    show(ZoomedOut(view_, fittedScale()));
}

void tPreviewZoom::fit() {
    const double fitted = fittedScale();
    show({tViewMode::Fitted, fitted}); // at 1 for a picture that fits: still fitted for the next
}

void tPreviewZoom::natural() {
    show({});
}

void tPreviewZoom::show(tViewScale view) {
    // The panel's share of the scroll box stays where it was: its centre as the scale changes.
    const auto centre = [](const QScrollBar* bar) {
        return bar->maximum() + bar->pageStep() > 0
                   ? (bar->value() + bar->pageStep() / 2.0) / (bar->maximum() + bar->pageStep())
                   : 0.5;
    };
    const double x = centre(scroll_.horizontalScrollBar()), y = centre(scroll_.verticalScrollBar());
    const bool changes = view.scale != panel_.scale();
    view_ = view;
    if (changes && !document_.picture().isNull())
        TavoUnit::TimingHook::Begin("fit"); // ends at the panel's next paint
    panel_.setScale(view.scale);
    followPanel();
    status_.setViewScale(view.scale);
    for (const auto& [bar, share] :
         {std::pair{scroll_.horizontalScrollBar(), x}, {scroll_.verticalScrollBar(), y}})
        bar->setValue(int(share * (bar->maximum() + bar->pageStep()) - bar->pageStep() / 2.0));
}

void tPreviewZoom::followPanel() {
    frame_.setFixedSize(panel_.size() + QSize(2 * margin_, 2 * margin_));
    // The scroll box lays its widget out now, so its bars have their ranges for what follows.
    scroll_.widget()->updateGeometry();
    QCoreApplication::sendPostedEvents(&scroll_, QEvent::LayoutRequest);
}

void tPreviewZoom::followLayout() {
    // A new picture or a new size of the composition: a fitted view fits it, a step is kept as
    // long as the picture is larger than the room.
    if (view_.mode == tViewMode::Natural)
        return;
    const double fitted = fittedScale();
    if (view_.mode == tViewMode::Fitted || view_.scale < fitted)
        show({tViewMode::Fitted, fitted}); // at 1 for a picture that fits: still fitted for the next
}

bool tPreviewZoom::eventFilter(QObject* watched, QEvent* event) {
    if (watched == viewport_) {
        if (event->type() == QEvent::Wheel) {
            auto* wheel = static_cast<QWheelEvent*>(event);
            if (wheel->modifiers() & Qt::ControlModifier) {
                // A step a notch of a wheel; a touchpad's many small movements add up to one.
                wheelTurn_ += wheel->angleDelta().y();
                for (; wheelTurn_ >= 120; wheelTurn_ -= 120)
                    zoomIn();
                for (; wheelTurn_ <= -120; wheelTurn_ += 120)
                    zoomOut();
                return true; // not a scroll
            }
        } else if (event->type() == QEvent::Resize && view_.mode == tViewMode::Fitted) {
            // After the resize has been dealt with: the scroll box lays itself out again then.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    const double fitted = fittedScale();
                    if (view_.mode == tViewMode::Fitted && fitted != view_.scale)
                        show({tViewMode::Fitted,
                              fitted}); // at 1 for a picture that fits: still fitted for the next
                },
                Qt::QueuedConnection);
        }
    }
    return QObject::eventFilter(watched, event);
}
