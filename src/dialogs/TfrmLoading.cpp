#include "dialogs/TfrmLoading.h"

#include "controls/TavoCursorSlots.h"
#include "controls/TavoHoverControls.h"
#include "controls/WindowHelpers.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QThread>
#include <QVariantAnimation>
#include <QWindow>

#include <array>

namespace {

constexpr int kFlyInMilliseconds = 300;

// The olive frame: a raised outer bevel, ten pixels of olive and a lowered inner bevel.
class FramePanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(0x80, 0x80, 0x00));
        TavoUnit::DrawBevel(p, rect(), true, palette());
        TavoUnit::DrawBevel(p, rect().adjusted(11, 11, -11, -11), false, palette());
    }
};

// One edge of the flying outline: the old caption blue with a white line along its middle, so
// that it shows on dark and light desktops alike.
class FlyingEdge : public QWidget {
public:
    FlyingEdge()
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                               Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus) {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    static constexpr int kThickness = 3;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(0x00, 0x00, 0x80));
        p.setPen(Qt::white);
        if (width() > height())
            p.drawLine(0, height() / 2, width() - 1, height() / 2);
        else
            p.drawLine(width() / 2, 0, width() / 2, height() - 1);
    }
};

// The flying outline: four thin windows, one for each edge, so that whatever lies inside shows
// through without a compositor (or window masks, which not every platform has).
class FlyingFrame {
public:
    void place(QRect r) {
        constexpr int t = FlyingEdge::kThickness;
        r.setWidth(std::max(r.width(), 2 * t + 1));
        r.setHeight(std::max(r.height(), 2 * t + 1));
        edges_[0].setGeometry(r.x(), r.y(), r.width(), t);
        edges_[1].setGeometry(r.x(), r.y() + r.height() - t, r.width(), t);
        edges_[2].setGeometry(r.x(), r.y() + t, t, r.height() - 2 * t);
        edges_[3].setGeometry(r.x() + r.width() - t, r.y() + t, t, r.height() - 2 * t);
    }

    void show() {
        for (FlyingEdge& edge : edges_)
            edge.show();
    }

private:
    std::array<FlyingEdge, 4> edges_;
};

} // namespace

namespace TavoLoading {

void FlyIn(const QRect& screen, const QRect& target, int milliseconds) {
    FlyingFrame frame;
    QVariantAnimation flight;
    flight.setStartValue(QRect(screen.x() + screen.width(), screen.y() + screen.height(), 0, 0));
    flight.setEndValue(target);
    flight.setDuration(milliseconds);
    QObject::connect(&flight, &QVariantAnimation::valueChanged,
                     [&frame](const QVariant& value) { frame.place(value.toRect()); });
    frame.place(flight.startValue().toRect());
    frame.show();
    if (milliseconds <= 0)
        return; // an animation of no length ends before a loop could wait for it
    QEventLoop loop;
    QObject::connect(&flight, &QAbstractAnimation::finished, &loop, &QEventLoop::quit);
    flight.start();
    loop.exec();
}

} // namespace TavoLoading

void TfrmLoading::speak(bool russian) {
    if (russian) {
        // 36 points, 48 pixels at 96 dots an inch.
        lblLoading_->setFont(TavoUnit::PixelFont("Times New Roman", 48, true));
        lblLoading_->setText(QStringLiteral("Загрузка  "));
    } else {
        lblLoading_->setFont(TavoUnit::PixelFont("Times New Roman", 64, true));
        lblLoading_->setText(QStringLiteral("Loading"));
    }
    lblLoading_->repaint();
}

TfrmLoading::TfrmLoading(bool russian, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmLoading"));
    // The main window must be the one activated; this card only stands above it.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(kWidth, kHeight);
    setFont(TavoUnit::PixelFont("MS Sans Serif", 11));
    TavoUnit::SetTextColor(this, Qt::black);

    pnlGeneralPanel_ = new FramePanel(this);
    pnlGeneralPanel_->setObjectName(QStringLiteral("pnlGeneralPanel"));
    pnlGeneralPanel_->setGeometry(0, 0, kWidth, kHeight);

    pnlGeneralWork_ = new QWidget(pnlGeneralPanel_);
    pnlGeneralWork_->setObjectName(QStringLiteral("pnlGeneralWork"));
    pnlGeneralWork_->setGeometry(12, 12, kWidth - 24, kHeight - 24);
    QPalette white = pnlGeneralWork_->palette();
    white.setColor(QPalette::Window, Qt::white);
    pnlGeneralWork_->setPalette(white);
    pnlGeneralWork_->setAutoFillBackground(true);

    imgIcon_ = new QLabel(pnlGeneralWork_);
    imgIcon_->setObjectName(QStringLiteral("imgIcon"));
    imgIcon_->setGeometry(10, 10, 64, 64);

    // Right-aligned in the white panel, inside its border of ten.
    lblLoading_ = new TRxLabel(pnlGeneralWork_);
    lblLoading_->setObjectName(QStringLiteral("lblLoading"));
    lblLoading_->setGeometry(pnlGeneralWork_->width() - 10 - 233, 10, 233, 64);
    lblLoading_->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    TavoUnit::SetTextColor(lblLoading_, QColor(255, 0, 0));
    lblLoading_->setShadowColor(0x00FFFF);
    lblLoading_->setShadowSize(2);
    lblLoading_->setShadowPos(TRxLabel::ShadowPos::UpperRight);
    speak(russian);

    for (QWidget* w : {static_cast<QWidget*>(this), pnlGeneralPanel_, pnlGeneralWork_})
        TavoUnit::SetSlotCursor(w, TavoCursor::crWait3D);
    TavoUnit::IconToImage(QApplication::windowIcon(), *imgIcon_, true);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - kWidth) / 2, area.y() + (area.height() - kHeight) / 2);
    }
}

void TfrmLoading::ShowAndPaint() {
    // The outline is made of windows placed on the screen: where the compositor places the
    // windows itself (Wayland) they would stand about as loose windows, so there is none.
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen && !TavoUnit::CompositorPlacesWindows())
        TavoLoading::FlyIn(screen->geometry(), geometry(), kFlyInMilliseconds);
    show();
    // The window server maps the window a moment later; paint only once it can be seen.
    QElapsedTimer waited;
    waited.start();
    while (windowHandle() && !windowHandle()->isExposed() && waited.elapsed() < 1000) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    repaint();
    QCoreApplication::processEvents();
}
