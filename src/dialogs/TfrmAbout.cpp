/*
 * Shows the About window modally and animates it in and out. ShowAboutWindow picks the variant and
 * measures the clock, then builds the dialog, whose constructor creates the controls, fills in the
 * texts and puts the window at the start of its entrance. Showing or activating it queues
 * onActivated, which plays the entrance; every close that goes through done plays the exit before
 * the dialog ends. Both animations run in play, which handles events between steps, so other
 * methods can be entered while it is still running. The flags animating_ and closing_ keep these
 * nested calls from starting a second animation at the wrong time.
 */
#include "dialogs/TfrmAbout.h"

#include "common/BackgroundWork.h"

#include "common/MessageService.h"
#include "common/Pause.h"
#include "common/Shell.h"
#include "common/Sound.h"
#include "common/SystemInfo.h"
#include "common/TavoType.h"
#include "common/WorkerThread.h"
#include "controls/TavoCaptionBar.h"
#include "controls/TavoCursorSlots.h"
#include "controls/TavoHoverControls.h"
#include "controls/WindowHelpers.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTime>
#include <QTimer>

#include <algorithm>

using TavoUnit::PixelFont;

namespace {

// Shared by all About windows. play reads it at every pause, so a change also affects an animation
// already running.
unsigned stepPauseMs = 50;
// Any negative value leaves the choice to the clock; a value above 9 is cut to 9 by the
// constructor.
int variantOverride = -1;

// The design's colours (the window's 8 pt is 11 pixels, 10 pt 13, 14 pt 19 and 28 pt 37).
const QColor kPurple(128, 0, 128);
const QColor kNavy(0, 0, 128);
const QColor kMaroon(128, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kTeal(0, 128, 128);
const QColor kLime(0, 255, 0);
constexpr tColor kWhiteColor = 0xFFFFFF;
constexpr tColor kBlueColor = 0xFF0000; // tColor is 0xBBGGRR
// The same navy as kNavy in the other byte order: 0x80 in the top byte is the blue part.
constexpr tColor kNavyColor = 0x800000;
constexpr tColor kRedColor = 0x0000FF;
constexpr tColor kFuchsiaColor = 0xFF00FF;

// The smallest window there is, the one variant 9 grows from: as wide as a caption with its
// icon and a few letters, as high as the caption bar and the edges.
constexpr int kMinimumWidth = 112;

// A panel with a one-pixel lowered bevel round it.
class LoweredPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        TavoUnit::DrawBevel(p, rect(), false, palette());
    }
};

// The parent owns the new widget, so callers need not delete it. Positions are fixed pixels within
// the parent; no layout moves them later.
QWidget* panel(QWidget* parent, const QRect& geometry) {
    auto* widget = new QWidget(parent);
    widget->setGeometry(geometry);
    return widget;
}

QLabel* label(QWidget* parent, const QRect& geometry, const QFont& font, const QColor& color) {
    auto* widget = new QLabel(parent);
    widget->setGeometry(geometry);
    widget->setFont(font);
    TavoUnit::SetTextColor(widget, color);
    return widget;
}

} // namespace

namespace TavoAbout {

QString WebPage() {
    return QStringLiteral("https://example.org/ornalis");
}

QString MailAddress() {
    return QStringLiteral("ornalis@example.org");
}

QString AboutCaption(const QString& executablePath) {
    // Only the last extension is dropped: "/opt/tool.v2.exe" gives "tool.v2".
    return QStringLiteral(" About for \u00AB") + QFileInfo(executablePath).completeBaseName() +
           QStringLiteral("\u00BB ...");
}

namespace {

// The clock takes half a second; it is measured on a thread of its own so that the windows
// already on the screen keep painting, while the user's input waits until the About window is up.
double measureClock() {
    double mhz = 0;
    // The worker writes into this function's local variable, so the value may be read only after
    // the call has returned.
    RunWhileEventsTurn([&mhz] { mhz = TavoUnit::CpuSpeedMHz(); }, QEventLoop::ExcludeUserInputEvents);
    return mhz;
}

} // namespace

void ShowAboutWindow(const QString& version, const QString& years, MessageService& messages) {
    static bool showing = false; // one About window at a time
    // Events are handled both while the clock is measured and while the dialog runs, so a second
    // call can arrive before the first has ended. It returns at once, without sound or window.
    if (showing)
        return;
    showing = true;
    // Clears the flag on every way out, exceptions included. It is declared before the window and
    // therefore destroyed after it, so the flag stays set until the window is gone.
    struct tReset {
        ~tReset() { showing = false; }
    } reset;

    TavoUnit::PlayResourceSound(QStringLiteral("TavoAbout"));
    // At 37 seconds past the minute this gives variant 7. The second is read before the clock is
    // measured, so the time spent measuring does not shift the choice.
    const int variant =
        variantOverride >= 0 ? variantOverride : VariantOfSecond(QTime::currentTime().second());
    const double mhz = measureClock();
    TfrmAbout window(version, years, messages, variant, mhz);
    window.exec();
}

} // namespace TavoAbout

void TfrmAbout::setStepPauseMs(unsigned milliseconds) {
    stepPauseMs = milliseconds;
}

void TfrmAbout::setVariantOverride(int variant) {
    variantOverride = variant;
}

TfrmAbout::TfrmAbout(const QString& version, const QString& years, MessageService& messages, int variant,
                     double cpuMHz, QWidget* parent)
    : TavoFramelessDialog(parent), messages_(messages), variant_(std::clamp(variant, 0, 9)) {
    // Must come first: everything below writes into the controls it creates, and the frame sizes
    // need the caption height it sets. The messages object is held by reference and has to outlive
    // the window.
    initGui();

    TavoUnit::SetHint(lblCopyright_, QStringLiteral(" open \u00ABmain home page\u00BB |"));
    TavoUnit::SetHint(lblTelephone_, QStringLiteral(" come in contact |"));
    TavoUnit::SetHint(btnClose_, QStringLiteral(" close application |"));

    lblTelephone_->setText(QStringLiteral("Write to the authors"));
    lblTelephone_->adjustSize();
    TavoUnit::IconToImage(QApplication::windowIcon(), *imgIcon_, true);
    lblTitle_->setText(TavoType::ProgramName);
    lblVersion_->setText(version);
    // Only after the version text is set, because the placing measures that text.
    placeVersion();
    lblCopyright_->setText(QStringLiteral("Copyright \u00A9 %1, the authors").arg(years));
    lblCopyright_->adjustSize();
    lblLicense_->setText(QStringLiteral("Free to use and to pass on, as it is, without any warranty."));

    const TavoUnit::tSystemInfo info = TavoUnit::ReadSystemInfo();
    const QLocale locale;
    lblWindows_->setText(TavoUnit::SystemLine(info));
    lblInfo_->setText(TavoUnit::ProcessorLine(info.processorName, info.coprocessor, info.processorCount,
                                              cpuMHz, TavoUnit::MemoryText(info.totalMemory, locale),
                                              locale));
    // A long model name runs under the Close button: the whole line is in its tooltip.
    if (lblInfo_->fontMetrics().horizontalAdvance(lblInfo_->text()) > lblInfo_->width())
        lblInfo_->setToolTip(lblInfo_->text());

    // The caption height depends on the font, so the outer sizes are worked out from the real bar.
    // With a bar of 26 pixels the window is 460 by 209 and the smallest one 112 by 30, which
    // leaves no client height at all.
    const int captionHeight = captionBar()->height();
    frame_.window = QSize(kClientWidth + 2 * kEdge, kClientHeight + captionHeight + 2 * kEdge);
    frame_.client = QSize(kClientWidth, kClientHeight);
    frame_.minimum = QSize(kMinimumWidth, captionHeight + 2 * kEdge);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Entrances aim at the area free of panels, but the exit is measured against the full
        // screen height, so that the window also passes behind a panel at the bottom. Without a
        // screen these values stay empty and zero.
        frame_.workArea = screen->availableGeometry();
        frame_.screenHeight = screen->geometry().height();
    }
    // For variants 1 to 8 this lies outside the work area, so the window comes into view only
    // through the entrance.
    setGeometry(TavoAbout::StartGeometry(variant_, frame_));
}

void TfrmAbout::initGui() {
    setObjectName(QStringLiteral("frmAbout"));
    const QFont base = PixelFont("MS Sans Serif", 11);
    setFont(base);

    TavoCaptionBar* caption = createCaptionBar();
    const QFont captionFont = PixelFont("Trebuchet MS", 19, true);
    caption->setGradient(kLime, Qt::black);
    caption->setCaptionFont(captionFont, Qt::white);
    // A substitute font may be taller than the bar's usual height and would be cut off; the larger
    // of the two values wins.
    caption->setFixedHeight(std::max(TavoCaptionBar::kHeight, QFontMetrics(captionFont).height() + 2));
    caption->setCaption(QStringLiteral(" About"));
    // A dialog frame's menu: no sizes, and no About in the About window itself.
    caption->systemMenu() = {
        {QStringLiteral("&Move"), TavoUnit::scMove}, {}, {QStringLiteral("&Close"), TavoUnit::scClose}};
    // Nor does a double click on this caption open another About window.
    caption->installEventFilter(this);

    // Gets no geometry here: resizeEvent sizes it with the window.
    pnlGeneralPanel_ = new LoweredPanel(this);
    pnlGeneralPanel_->setObjectName(QStringLiteral("pnlGeneralPanel"));
    // One pixel smaller on each side, or it would cover the bevel that its parent paints.
    QWidget* work = panel(pnlGeneralPanel_, QRect(1, 1, kClientWidth - 2, kClientHeight - 2));
    work->setObjectName(QStringLiteral("pnlGeneralWork"));
    // 456 - 2 - 10 = 444 pixels, the width that the rows below share.
    const int inner = kClientWidth - 2 - 2 * 5; // within the work panel's border of 5

    QWidget* iconTitle = panel(work, QRect(5, 5, inner, 64));
    imgIcon_ = new QLabel(iconTitle);
    imgIcon_->setObjectName(QStringLiteral("imgIcon"));
    imgIcon_->setGeometry(0, 0, 64, 64);
    QWidget* titleVM = panel(iconTitle, QRect(64, 0, inner - 64, 64));
    lblTitle_ = new TRxLabel(titleVM);
    lblTitle_->setObjectName(QStringLiteral("lblTitle"));
    lblTitle_->setGeometry(0, 0, titleVM->width(), 48);
    lblTitle_->setAlignment(Qt::AlignCenter);
    lblTitle_->setFont(PixelFont("Times New Roman", 37, true));
    TavoUnit::SetTextColor(lblTitle_, kPurple);
    lblTitle_->setShadowColor(kWhiteColor);
    lblTitle_->setShadowSize(2);
    lblTitle_->setShadowPos(TRxLabel::ShadowPos::UpperRight);
    pnlVersion_ = panel(titleVM, QRect(0, 48, titleVM->width(), 16));
    // The empty rectangle is a placeholder until placeVersion has a text to measure.
    lblVersion_ = label(pnlVersion_, QRect(), PixelFont("MS Sans Serif", 13, true), kNavy);
    lblVersion_->setObjectName(QStringLiteral("lblVersion"));
    lblVM_ = new TRxLabel(pnlVersion_);
    lblVM_->setObjectName(QStringLiteral("lblVM"));
    lblVM_->setFont(base);
    TavoUnit::SetTextColor(lblVM_, kMaroon);
    lblVM_->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    lblVM_->setShadowColor(kWhiteColor);
    lblVM_->setText(QStringLiteral("v.m"));

    QLabel* lblNull = label(work, QRect(5, 69, inner, 13), base, Qt::black);
    lblNull->setObjectName(QStringLiteral("lblNull"));

    pnlCopyright_ = panel(work, QRect(5, 82, inner, 16));
    pnlCopyright_->setObjectName(QStringLiteral("pnlCopyright"));
    // Set on the panel, from which child labels without a font of their own inherit it.
    pnlCopyright_->setFont(PixelFont("MS Sans Serif", 13, true));
    TavoUnit::SetTextColor(pnlCopyright_, kBlue);
    lblDisp_ = new QLabel(pnlCopyright_);
    lblDisp_->setObjectName(QStringLiteral("lblDisp"));
    lblDisp_->setGeometry(0, 0, 0, 16);
    lblCopyright_ = new TTavoRxLabel(pnlCopyright_);
    lblCopyright_->setObjectName(QStringLiteral("lblCopyright"));
    lblCopyright_->setShadowPos(TRxLabel::ShadowPos::UpperRight);
    lblCopyright_->setFontColorMove(kBlueColor);
    lblCopyright_->setShadowColorMove(kWhiteColor);
    lblCopyright_->setFontStyleMove({true, false, true, false});
    lblEnd_ = new QLabel(pnlCopyright_);
    lblEnd_->setObjectName(QStringLiteral("lblEnd"));

    lblTelephone_ = new TTavoRxLabel(work);
    lblTelephone_->setObjectName(QStringLiteral("lblTelephone"));
    lblTelephone_->move(166, 104);
    lblTelephone_->setFont(PixelFont("MS Sans Serif", 13, true));
    TavoUnit::SetTextColor(lblTelephone_, kNavy);
    lblTelephone_->setFontColorMove(kNavyColor);
    lblTelephone_->setShadowColorMove(kWhiteColor);
    lblTelephone_->setFontStyleMove({true, false, true, false});
    // The clicks on both links are handled in eventFilter; without this installation they would
    // not open anything.
    for (QWidget* link : {lblCopyright_, lblTelephone_})
        link->installEventFilter(this);

    QWidget* information = panel(work, QRect(5, work->height() - 5 - 41, inner, 41));
    information->setObjectName(QStringLiteral("pnlInormation"));
    auto* bevelForm = new QFrame(information);
    bevelForm->setFrameShape(QFrame::HLine);
    bevelForm->setFrameShadow(QFrame::Raised);
    bevelForm->setGeometry(0, 0, inner, 2);
    lblWindows_ = label(information, QRect(0, 2, inner, 13), base, kBlue);
    lblWindows_->setObjectName(QStringLiteral("lblWindows"));
    // 444 - 75 = 369 pixels, leaving the right end to the Close button. A processor line wider
    // than this gets the tooltip.
    QWidget* info = panel(information, QRect(0, 15, inner - 75, 26));
    lblInfo_ = label(info, QRect(0, 0, info->width(), 13), base, kNavy);
    lblInfo_->setObjectName(QStringLiteral("lblInfo"));
    lblLicense_ = label(info, QRect(0, 13, info->width(), 13), base, kTeal);
    lblLicense_->setObjectName(QStringLiteral("lblLicense"));
    QWidget* buttonPanel = panel(information, QRect(inner - 75, 15, 75, 26));

    btnClose_ = new TTavoBitBtn(buttonPanel);
    btnClose_->setObjectName(QStringLiteral("btnClose"));
    btnClose_->setGeometry(0, 1, 75, 25);
    btnClose_->setFocusPolicy(Qt::NoFocus);
    QFont bold = base;
    bold.setBold(true);
    btnClose_->setFont(bold);
    TavoControls::ApplyLook(*btnClose_, {kRedColor, {true, false, false, false}, 0});
    btnClose_->setFontColorMove(kFuchsiaColor);
    btnClose_->setFontStyleMove({true, false, false, false});
    btnClose_->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    btnClose_->setText(QStringLiteral("Close"));
    // QDialog::reject calls the virtual done, so the button also plays the exit.
    connect(btnClose_, &QPushButton::clicked, this, &QDialog::reject);

    // The cast gives the list a single element type, which the loop needs to deduce it.
    for (QWidget* w : {static_cast<QWidget*>(this), pnlGeneralPanel_, work, iconTitle, titleVM, pnlVersion_,
                       pnlCopyright_, information, info, buttonPanel})
        TavoUnit::SetSlotCursor(w, TavoCursor::crArrow3D);
    for (QWidget* w : {static_cast<QWidget*>(lblCopyright_), static_cast<QWidget*>(lblTelephone_),
                       static_cast<QWidget*>(btnClose_)})
        TavoUnit::SetSlotCursor(w, TavoCursor::crHand3D);
}

void TfrmAbout::placeVersion() {
    // From the right: the version, then "v.m" on the same baseline.
    lblVersion_->adjustSize();
    // In a panel 380 wide and 16 high, a version label of 60 by 13 goes to (320, 3). A "v.m" 20
    // wide then starts at 298 and is made 22 wide, ending exactly where the version begins, with
    // two spare pixels as the gap.
    lblVersion_->move(pnlVersion_->width() - lblVersion_->width(),
                      pnlVersion_->height() - lblVersion_->height());
    lblVM_->adjustSize();
    lblVM_->setGeometry(lblVersion_->x() - lblVM_->width() - 2, 0, lblVM_->width() + 2,
                        pnlVersion_->height());
}

// Can be repeated at any time, since the result depends on the label's width and not on its
// present place. A text 244 wide in the 444 panel starts at 100; one of 464 starts at -10 and is
// cut at both ends.
void TfrmAbout::centreCopyright() {
    lblCopyright_->adjustSize();
    lblEnd_->setGeometry(lblCopyright_->x() + lblCopyright_->width(), 0, 0, pnlCopyright_->height());
    const int disp = (pnlCopyright_->width() - (lblEnd_->x() - lblCopyright_->x())) / 2;
    lblDisp_->setGeometry(0, 0, disp, pnlCopyright_->height());
    lblCopyright_->move(disp, 0);
    lblEnd_->move(disp + lblCopyright_->width(), 0);
}

// Also runs during construction, when setFont sends a font change before the controls exist, so it
// must not touch them for other event types.
void TfrmAbout::changeEvent(QEvent* event) {
    TavoFramelessDialog::changeEvent(event);
    // The entrance runs on every activation (a window moved off the centre glides back), once
    // the activation itself has been handled.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        QTimer::singleShot(0, this, &TfrmAbout::onActivated);
}

// Showing and activating may both queue onActivated. The later call finds an animation running and
// returns, or finds the window in place and plays just one closing step. The timers are bound to
// this object and do not fire once it is destroyed.
void TfrmAbout::showEvent(QShowEvent* event) {
    TavoFramelessDialog::showEvent(event);
    // Also when the window manager does not make the window active: it must not stay off the
    // screen where the entrance starts.
    QTimer::singleShot(0, this, &TfrmAbout::onActivated);
}

// Runs for the animation steps that change the size too, and relies on the caption bar and panel
// made by initGui. The caption keeps its height; at the smallest window the panel's height comes
// to 0.
void TfrmAbout::resizeEvent(QResizeEvent* event) {
    TavoFramelessDialog::resizeEvent(event);
    const int captionHeight = captionBar()->height();
    captionBar()->setGeometry(kEdge, kEdge, width() - 2 * kEdge, captionHeight);
    // The client area shrinks with the window; its controls keep their places and are cut off.
    pnlGeneralPanel_->setGeometry(kEdge, kEdge + captionHeight, width() - 2 * kEdge,
                                  height() - captionHeight - 2 * kEdge);
}

void TfrmAbout::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Two nested bevels fill the kEdge of 2 pixels that resizeEvent leaves free around the caption
    // and the panel.
    TavoUnit::DrawBevel(p, rect(), true, palette());
    TavoUnit::DrawBevel(p, rect().adjusted(1, 1, -1, -1), true, palette());
}

void TfrmAbout::onActivated() {
    // play handles events, so a queued activation can land here in the middle of an animation; a
    // nested entrance would fight with it over the window's position.
    if (closing_ || animating_)
        return;
    captionBar()->setCaption(TavoAbout::AboutCaption(QCoreApplication::applicationFilePath()));
    // Lets pending events, such as the repainting of the new caption, happen before the motion
    // starts. A close may be among them, in which case the exit has already been played and no
    // entrance may follow, hence the second test.
    QCoreApplication::processEvents();
    if (closing_)
        return;
    centreCopyright();
    // Starts from the present geometry, not the start geometry, so a later activation moves the
    // window only from where it now is.
    play(TavoAbout::EntranceSteps(variant_, geometry(), frame_), true);
}

void TfrmAbout::play(const std::vector<QRect>& steps, bool stopOnClose) {
    const bool pause = TavoAbout::PausesBetweenSteps(variant_);
    // The events handled below may destroy the window. This pointer then turns null, and the
    // method must leave without touching a member.
    QPointer<TfrmAbout> alive(this);
    animating_ = true;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // A close during the entrance runs the whole exit inside processEvents below; once control
        // is back here, the remaining entrance steps are dropped. The exit itself passes false, as
        // closing_ is already set when it starts and would stop it at the first step.
        if (stopOnClose && closing_)
            break;
        setGeometry(steps[i]);
        // Without a pause the steps follow so closely that a merely scheduled paint could be
        // skipped; this one happens at once.
        if (!pause)
            repaint();
        QCoreApplication::processEvents();
        if (!alive)
            return;
        // No pause after the last step: 12 steps at 50 ms wait 11 times, 550 ms in all.
        if (pause && i + 1 < steps.size())
            TavoUnit::PauseMs(stepPauseMs);
    }
    animating_ = false;
}

void TfrmAbout::done(int result) {
    if (closing_)
        return; // a second close while the exit plays
    // Set before the exit plays, so that nested closes and activations are turned away. It is
    // never cleared, so a window object serves for one showing only.
    closing_ = true;
    if (isVisible())
        play(TavoAbout::ExitSteps(variant_, geometry(), frame_), false);
    // Comes last because QDialog's done hides the window and ends exec; called earlier, it would
    // leave no exit to see.
    TavoFramelessDialog::done(result);
}

void TfrmAbout::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        // Accepting the key keeps it from being passed on to a parent widget; other keys go to the
        // base class.
        event->accept(); // no About from the About window
        return;
    }
    TavoFramelessDialog::keyPressEvent(event);
}

bool TfrmAbout::eventFilter(QObject* watched, QEvent* event) {
    // Returning true swallows the event before the caption bar sees it.
    if (watched == captionBar() && event->type() == QEvent::MouseButtonDblClick)
        return true;
    if ((watched == lblCopyright_ || watched == lblTelephone_) &&
        event->type() == QEvent::MouseButtonRelease) {
        // A click counts on release, with the left button and still inside the label: pressing a
        // link and letting go outside it opens nothing. The position is relative to the watched
        // label, so its own rect is the right one to test.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton &&
            static_cast<QWidget*>(watched)->rect().contains(mouse->pos())) {
            if (watched == lblCopyright_)
                TavoUnit::OpenLink(messages_, TavoAbout::WebPage());
            else
                TavoUnit::SendMailTo(messages_, TavoAbout::MailAddress());
            return true;
        }
    }
    return TavoFramelessDialog::eventFilter(watched, event);
}
