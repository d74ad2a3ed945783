/*
 * Asks a yes-or-no question in a modal frameless window and offers a switch for showing such
 * warnings. ShowWarningDialog builds the dialog, runs it until it is closed and returns the
 * answer. The constructor has initGui create the widgets, then fills in the texts and sizes the
 * window from them. The dialog works on the caller's settings and settings file by reference, so
 * both must outlive it, and a click on the switch takes effect there whichever answer follows.
 */
#include "dialogs/TfrmRWarn.h"

#include "common/TavoType.h"
#include "common/WindowPlacement.h"
#include "controls/TavoCaptionBar.h"
#include "controls/TavoCursorSlots.h"
#include "controls/TavoHoverControls.h"
#include "controls/WindowHelpers.h"
#include "settings/TavoLanguage.h"
#include "settings/uDataTexts.h"
#include "title/TextMeasure.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace {

constexpr int kDesignedClientHeight = 101;

QFont times(int points, bool bold) {
    QFont font(QStringLiteral("Times New Roman"));
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

} // namespace

namespace TavoWarnings {

QPixmap ShowSwitchPicture(bool on) {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(on ? QColor(40, 170, 60) : QColor(210, 40, 40));
    p.setPen(QColor(30, 30, 30));
    // The half-pixel inset puts the middle of the one-pixel pen on pixel centres, so the outline
    // stays sharp and inside the 16 by 16 image.
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    // A thumb: a fist at the bottom (or top) and the thumb standing up (or hanging down).
    QPainterPath thumb;
    thumb.addRoundedRect(QRectF(4, 8, 8, 5), 1.5, 1.5);
    thumb.addRoundedRect(QRectF(6, 2.5, 3, 7), 1.5, 1.5);
    // For the off picture each y becomes 16 - y, because the scaling acts on the points before the
    // shift does. The tip of the thumb moves from 2.5 to 13.5 and the fist from 8..13 to 3..8.
    QTransform turn;
    if (!on)
        turn.translate(0, 16).scale(1, -1);
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    // The two rectangles overlap between y 8 and 9.5. simplified() merges them into one outline;
    // with the path's default odd-even filling the overlap would otherwise stay a hole.
    p.drawPath(turn.map(thumb.simplified()));
    p.end();
    return QPixmap::fromImage(image);
}

bool ShowWarningDialog(int kind, bool showSwitch, int captionSize, uData::tProgramSettings& settings,
                       const uData::tSettingsFile& file) {
    TfrmRWarn dialog(kind, showSwitch, captionSize, settings, file, QApplication::activeWindow());
    dialog.exec();
    // This is the dialog's own bool, which hides QDialog::result(). It starts as false and only a
    // click on Yes sets it, so closing the window in another way counts as No.
    return dialog.result();
}

} // namespace TavoWarnings

TfrmRWarn::TfrmRWarn(int kind, bool showSwitch, int captionSize, uData::tProgramSettings& settings,
                     const uData::tSettingsFile& file, QWidget* parent)
    : TavoFramelessDialog(parent), settings_(settings), file_(file) {
    setFramed(true);
    initGui(captionSize);
    lblTitle_->setText(Lang(TavoLanguage::txtModificationFound));
    // kind is an index into WarningSubtitles. A value outside the table leaves the subtitle empty,
    // and the dialog still opens.
    if (kind >= 0 && kind < int(TavoLanguage::WarningSubtitles.size()))
        lblSubMsg_->setText(Lang(TavoLanguage::WarningSubtitles[std::size_t(kind)]));
    pnlShow_->setVisible(showSwitch);
    lblShow_->setText(Lang(TavoLanguage::txtShowAgain));
    btnNo_->setText(Lang(TavoLanguage::txtNo));
    btnYes_->setText(Lang(TavoLanguage::txtYes));
    // This must follow the setText of lblShow_, because it fits the label to its text, and come
    // before the height is worked out below, which reads the label's height.
    showSwitchState();
    captionBar_->setCaption(Lang(uData::txtProgramTitle));

    // The width follows the title alone; a longer subtitle is cut at the right edge.
    const int width = TavoUnit::TextWidthOf(lblTitle_->text(), lblTitle_->font()) + 64;
    // The designed client height, and room for the switch's label, whose font draws a little
    // taller here than where the window was designed.
    const int height =
        kDesignedClientHeight + captionBar_->height() + 2 * kEdge + std::max(0, lblShow_->height() + 16 - 33);
    // The label starts at 16 in a bottom row of 33, so up to 17 pixels of label cost nothing: a
    // height of 17 adds 0, one of 20 adds 3.
    setFixedSize(width, height);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(TavoUnit::PlaceOnWorkArea(screen->availableGeometry(), width, height, 0, 0));
}

// Creates the widgets and their connections but sets no message texts. The constructor uses the
// member pointers right afterwards, so each of them has to be set here.
void TfrmRWarn::initGui(int captionSize) {
    setObjectName(QStringLiteral("frmRWarn"));
    QFont base(QStringLiteral("MS Sans Serif"));
    base.setPointSize(8);
    setFont(base);

    QFont captionFont(QStringLiteral("Trebuchet MS"));
    captionFont.setPointSize(captionSize);
    captionFont.setBold(true);
    auto* general = new QWidget(this);
    general->setObjectName(QStringLiteral("pnlGeneralPanel"));
    captionBar_ = createCaptionBar(captionFont, QColor(0, 255, 255), general);
    auto* column = new QVBoxLayout(general);
    column->setContentsMargins(5, 5, 5, 5);
    // Without spacing the fixed row heights add up exactly to kDesignedClientHeight.
    column->setSpacing(0);

    auto* pnlTitle = new QWidget(general);
    pnlTitle->setFixedHeight(32);
    auto* titleRow = new QHBoxLayout(pnlTitle);
    titleRow->setContentsMargins(0, 0, 0, 0);
    imgWarning_ = new QLabel(pnlTitle);
    imgWarning_->setFixedSize(32, 32);
    imgWarning_->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    lblTitle_ = new QLabel(pnlTitle);
    lblTitle_->setObjectName(QStringLiteral("lblTitle"));
    lblTitle_->setFont(times(22, true));
    TavoUnit::SetTextColor(lblTitle_, QColor(0x80, 0, 0x80));
    titleRow->addWidget(imgWarning_);
    titleRow->addWidget(lblTitle_, 1);

    auto* pnlMsg = new QWidget(general);
    pnlMsg->setFixedHeight(25);
    auto* msgRow = new QHBoxLayout(pnlMsg);
    msgRow->setContentsMargins(36, 0, 0, 0); // lblNull: an indent of 36
    lblSubMsg_ = new QLabel(pnlMsg);
    lblSubMsg_->setObjectName(QStringLiteral("lblSubMsg"));
    lblSubMsg_->setFont(times(14, false));
    TavoUnit::SetTextColor(lblSubMsg_, QColor(0, 0, 0x80));
    msgRow->addWidget(lblSubMsg_, 1);

    auto* bevel = new QFrame(general);
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Raised);
    bevel->setFixedHeight(1);

    auto* pnlShowButton = new QWidget(general);
    auto* bottomRow = new QHBoxLayout(pnlShowButton);
    bottomRow->setContentsMargins(0, 0, 0, 0);
    pnlShow_ = new QWidget(pnlShowButton);
    // pnlShow_ has no layout: picture and label are placed by hand, and the label gets its size
    // from adjustSize() in showSwitchState.
    imgShow_ = new QLabel(pnlShow_);
    imgShow_->setGeometry(0, 16, 16, 16);
    lblShow_ = new QLabel(pnlShow_);
    lblShow_->move(18, 16);
    lblShow_->setFont(times(11, false));
    TavoUnit::SetTextColor(lblShow_, QColor(0x80, 0, 0));
    imgShow_->installEventFilter(this);
    lblShow_->installEventFilter(this);

    auto* pnlButtons = new QWidget(pnlShowButton);
    // Room for two buttons of 75 with a gap of 5, at the left positions 0 and 80 given below.
    pnlButtons->setFixedWidth(155);
    const auto makeButton = [&](const char* name, int left, tColor color) {
        auto* button = new TTavoBitBtn(pnlButtons);
        button->setObjectName(QString::fromLatin1(name));
        button->setGeometry(left, 8, 75, 25);
        button->setFocusPolicy(Qt::NoFocus);
        QFont font = base;
        font.setBold(true);
        button->setFont(font);
        TavoControls::ApplyLook(*button, {color, {true, false, false, false}, 0});
        button->setFontColorMove(0x808000);
        button->setFontStyleMove({true, false, false, false});
        return button;
    };
    // A tColor holds red in its lowest byte, unlike the QColor arguments above: 0x0000FF is red,
    // 0x008000 green and the hover colour 0x808000 teal.
    btnNo_ = makeButton("btnNo", 0, 0x0000FF);
    btnNo_->setIcon(style()->standardIcon(QStyle::SP_DialogNoButton));
    btnYes_ = makeButton("btnYes", 80, 0x008000);
    btnYes_->setIcon(style()->standardIcon(QStyle::SP_DialogYesButton));
    connect(btnYes_, &QPushButton::clicked, this, [this] {
        // Set before accept(), which ends the exec() in ShowWarningDialog, after which the answer
        // is read. No goes straight to reject() and leaves the flag false.
        positive_ = true;
        accept();
    });
    connect(btnNo_, &QPushButton::clicked, this, &QDialog::reject);
    bottomRow->addWidget(pnlShow_, 1);
    bottomRow->addWidget(pnlButtons);

    column->addWidget(pnlTitle);
    column->addWidget(pnlMsg);
    column->addWidget(bevel);
    column->addWidget(pnlShowButton, 1);

    // Without an instance the widgets simply keep their cursors. The surfaces get the arrow, and
    // the four widgets that react to a click get the hand.
    if (auto* cursors = TavoCursor::CursorSlots::instance()) {
        for (QWidget* w :
             {static_cast<QWidget*>(this), general, pnlTitle, pnlMsg, pnlShowButton, pnlShow_, pnlButtons})
            cursors->setCursor(w, TavoCursor::crArrow3D);
        for (QWidget* w : {static_cast<QWidget*>(imgShow_), static_cast<QWidget*>(lblShow_),
                           static_cast<QWidget*>(btnNo_), static_cast<QWidget*>(btnYes_)})
            cursors->setCursor(w, TavoCursor::crHand3D);
    }
}

// Brings picture and tooltips in line with settings_.Show, both at the start and after each flip.
// A hint such as "Short|Long text" gives the tooltip "Short"; a hint without a bar is used whole.
void TfrmRWarn::showSwitchState() {
    const bool on = settings_.Show;
    imgShow_->setPixmap(TavoWarnings::ShowSwitchPicture(on));
    const QString hint = Lang(TavoLanguage::ShowSwitchHints[on ? 1 : 0]);
    // The hint's short part is what the tooltip shows: the text before the bar.
    const QString tip = hint.section(QLatin1Char('|'), 0, 0);
    imgShow_->setToolTip(tip);
    lblShow_->setToolTip(tip);
    lblShow_->adjustSize();
}

// The new value stands in the shared settings before it is saved, and nothing here turns it back,
// so the switch keeps its new state for the running program even when the write fails.
void TfrmRWarn::toggleShow() {
    settings_.Show = !settings_.Show;
    showSwitchState();
    file_.SaveShowSetting(settings_); // at once; a refused write goes to the error log
}

// A QLabel has no clicked signal, so initGui installs this filter on the switch's picture and
// label, and the release of a mouse button on either flips it. Returning true keeps that release
// from the label itself; other events pass on.
bool TfrmRWarn::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == imgShow_ || watched == lblShow_) && event->type() == QEvent::MouseButtonRelease) {
        toggleShow();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
