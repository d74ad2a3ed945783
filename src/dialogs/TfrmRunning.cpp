#include "dialogs/TfrmRunning.h"

#include "common/Sound.h"
#include "common/TavoType.h"
#include "controls/TavoCursorSlots.h"
#include "controls/TavoHoverControls.h"
#include "controls/WindowHelpers.h"
#include "controls/X11Compositing.h"
#include "title/TitleLayout.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>

namespace {

using TavoCursor::CursorSlots;
using TavoUnit::PixelFont;
using TavoUnit::SetSlotCursor;

constexpr tColor kRed = 0x0000FF;
constexpr tColor kAqua = 0xFFFF00;
constexpr tColor kFuchsia = 0xFF00FF;
constexpr tColor kBlack = 0x000000;

// The red ellipse with its thin black outline.
class EllipseShape : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor(255, 0, 0));
        p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
};

TRxLabel* shadowedLabel(QWidget* parent, const char* name, const QRect& place, int pixels, tColor color) {
    auto* label = new TRxLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(place);
    label->setFont(PixelFont("MS Sans Serif", pixels, true));
    TavoUnit::SetTextColor(label, QColor(ColorToRgb(color)));
    label->setShadowColor(kBlack);
    label->setShadowSize(1);
    label->setShadowPos(TRxLabel::ShadowPos::UpperRight);
    return label;
}

void setApplicationCursor(int slot) {
    if (auto* cursors = CursorSlots::instance())
        cursors->setApplicationCursor(slot);
}

} // namespace

TfrmRunning::TfrmRunning(QWidget* parent) : TavoFramelessDialog(parent) {
    setObjectName(QStringLiteral("frmRunning"));
    // Above the splash, which stays up behind it.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowTitle(TavoType::ProgramName);
    setFixedSize(kWidth, kHeight);
    setFont(PixelFont("MS Sans Serif", 11, true));
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);

    shape_ = new EllipseShape(this);
    shape_->setObjectName(QStringLiteral("Shape"));
    shape_->setGeometry(10, 10, 480, 140);

    lblText_ = shadowedLabel(this, "lblText", QRect(112, 30, 255, 24), 19, kAqua);
    lblText_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblText_->setText(QStringLiteral("Program is already running"));
    lblTitle_ = shadowedLabel(this, "lblTitle", QRect(30, 60, 440, 37), 32, 0xFFFFFF);
    lblTitle_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    btnClose_ = new TTavoBitBtn(this);
    btnClose_->setObjectName(QStringLiteral("btnClose"));
    btnClose_->setGeometry(192, 110, 96, 28);
    btnClose_->setFont(PixelFont("MS Sans Serif", 19, true));
    TavoControls::ApplyLook(*btnClose_, {kRed, {true, false, false, false}, 0});
    btnClose_->setFontColorMove(kFuchsia);
    btnClose_->setFontStyleMove({true, false, false, false});
    btnClose_->setFocusPolicy(Qt::NoFocus);
    // A press the button ignores (the right button) must not reach the window and drag it.
    btnClose_->setAttribute(Qt::WA_NoMousePropagation);
    btnClose_->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    btnClose_->setText(QStringLiteral("Close"));
    connect(btnClose_, &QPushButton::clicked, this, &QDialog::reject);

    // FormCreate: the sound first, then the cursors, the name and the elliptic outline.
    TavoUnit::PlayResourceSound(QStringLiteral("TavoRunning"));
    SetSlotCursor(this, TavoCursor::crArrow3D);
    SetSlotCursor(btnClose_, TavoCursor::crHand3D);
    lblTitle_->setText(TavoType::ProgramName);
    // The elliptic outline: a window without a background that paints its ellipse, its edge
    // smoothed, where what is behind a window shows through it (Wayland, which ignores masks
    // anyway; X11 with a compositing manager); otherwise a mask, whose edge is a staircase.
    if (TavoUnit::WindowsCanBeTranslucent())
        setAttribute(Qt::WA_TranslucentBackground);
    else
        setMask(QRegion(0, 0, kWidth, kHeight, QRegion::Ellipse));

    for (QObject* surface : std::initializer_list<QObject*>{this, shape_, lblText_, lblTitle_})
        surface->installEventFilter(this);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - kWidth) / 2, area.y() + (area.height() - kHeight) / 2);
    }
}

TfrmRunning::~TfrmRunning() {
    // The application-wide cursor of a drag lasts as long as the window.
    if (auto* cursors = CursorSlots::instance())
        cursors->clearApplicationCursor();
}

bool TfrmRunning::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: // the second press of a double click is a press as well
        FormMouseDown(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        return true;
    case QEvent::MouseMove:
        FormMouseMove(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        return true;
    case QEvent::MouseButtonRelease:
        FormMouseUp();
        return true;
    default:
        break;
    }
    return TavoFramelessDialog::eventFilter(watched, event);
}

void TfrmRunning::paintEvent(QPaintEvent* event) {
    if (!testAttribute(Qt::WA_TranslucentBackground)) {
        QDialog::paintEvent(event); // the mask cuts the window to its ellipse
        return;
    }
    // No mask: the window's own ellipse in its background colour, its edge smoothed.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(palette().window());
    p.drawEllipse(QRectF(rect()));
}

void TfrmRunning::FormMouseDown(const QPoint& pointer) {
    if (TavoUnit::StartCompositorMove(*this))
        return; // the compositor moves it, and places it where it ends
    setApplicationCursor(TavoCursor::crMove3D);
    SetSlotCursor(shape_, TavoCursor::crMove3D);
    drag_.Press(pos(), pointer);
}

void TfrmRunning::FormMouseMove(const QPoint& pointer) {
    if (const auto to = drag_.Move(pointer))
        move(*to);
}

void TfrmRunning::FormMouseUp() {
    // The arrow stays application-wide from now on, over Close as well, until the window goes.
    setApplicationCursor(TavoCursor::crArrow3D);
    SetSlotCursor(shape_, TavoCursor::crArrow3D);
    SetSlotCursor(btnClose_, TavoCursor::crHand3D);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect workArea = screen ? screen->availableGeometry() : frameGeometry();
    if (const auto to = drag_.Release(workArea, frameGeometry())) {
        move(x(), to->y());
        move(to->x(), y());
    }
}

namespace TavoRunning {

void ShowRunningWindow() {
    TfrmRunning window;
    window.exec();
}

} // namespace TavoRunning
