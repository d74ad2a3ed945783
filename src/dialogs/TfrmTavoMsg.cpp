/*
 * Builds a modal message window whose sound, icon, button texts and text font come from a table
 * row picked by the kind. The constructor works in a fixed order: the widgets first, then the
 * kind's look, then the size and place, which depend on the text and font already set. Showing the
 * window runs the layout once more. The functions at the end put such a window on the stack, wait
 * for it to close and hand back one flag, which the positive button alone sets.
 */
#include "dialogs/TfrmTavoMsg.h"

#include "common/OneLine.h"
#include "common/Sound.h"
#include "common/TavoType.h"
#include "common/WindowPlacement.h"
#include "controls/TavoCaptionBar.h"
#include "controls/TavoCursorSlots.h"
#include "controls/TavoHoverControls.h"
#include "settings/TavoLanguage.h"
#include "settings/TavoMessagesTexts.h"
#include "title/TitleLayout.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <cstring>

namespace {

// One row of the table. The text of the closing button must not be null, since applyKind
// dereferences it without a test; the positive one may be.
struct Kind {
    int beep;             // -1: the resource sound instead
    const tLangText* yes; // nullptr: no positive button
    const tLangText* no;
    QStyle::StandardPixmap icon;
    tColor color; // 0 with size 0: the designed font
    int points;
};

// Indexed by the number of the tMsgKind value, so the order of the rows must follow that enum. Row
// 5, for one, has no positive button and shows its text in 24 points and red: colours hold blue in
// the high byte and red in the low one.
const Kind kKinds[8] = {
    {2, nullptr, &TavoLanguage::txtClose, QStyle::SP_MessageBoxInformation, 0, 0},
    {2, nullptr, &TavoLanguage::txtClose, QStyle::SP_MessageBoxCritical, 0, 0},
    {1, &TavoLanguage::txtYes, &TavoLanguage::txtCancel, QStyle::SP_MessageBoxWarning, 0, 0},
    {1, &TavoLanguage::txtYes, &TavoLanguage::txtNo, QStyle::SP_MessageBoxQuestion, 0, 0},
    {-1, &TavoLanguage::txtYes, &TavoLanguage::txtCancel, QStyle::SP_MessageBoxQuestion, 0x800080, 14},
    {1, nullptr, &TavoLanguage::txtClose, QStyle::SP_MessageBoxWarning, 0x0000FF, 24},
    {1, &TavoLanguage::txtYes, &TavoLanguage::txtNo, QStyle::SP_MessageBoxQuestion, 0xFF00FF, 14},
    {1, nullptr, &TavoLanguage::txtClose, QStyle::SP_MessageBoxWarning, 0xFF00FF, 14},
};

QFont sansSerif(int points, bool bold) {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

// Tabs stand at every eighth column, as the platform's text drawing expands them.
QString expandTabs(const QString& text) {
    QString out;
    int column = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('\n')) {
            out += c;
            column = 0;
        } else if (c == QLatin1Char('\t')) {
            // At column 2 a tab gives 6 spaces and the next character lands in column 8; at column
            // 8 it gives a full 8, so a tab never vanishes.
            const int spaces = 8 - column % 8;
            out += QString(spaces, QLatin1Char(' '));
            column += spaces;
        } else {
            out += c;
            ++column;
        }
    }
    return out;
}

} // namespace

TfrmTavoMsg::TfrmTavoMsg(const QString& text, tMsgKind kind, bool systemText, QWidget* parent)
    : TavoFramelessDialog(parent), text_(text) {
    setFramed(true);
    initGui();
    // The kind's sound is started in here, before the window is on the screen.
    applyKind(kind, systemText);
    layOut();
}

void TfrmTavoMsg::initGui() {
    setObjectName(QStringLiteral("frmTavoMsg"));
    setFont(sansSerif(8, false));
    setMinimumSize(kMinWidth, kMinHeight);

    captionBar_ = createCaptionBar();
    captionBar_->setCaption(TavoType::ProgramName);

    pnlGeneralPanel_ = new QWidget(this);
    pnlGeneralPanel_->setObjectName(QStringLiteral("pnlGeneralPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kEdge, kEdge, kEdge, kEdge);
    layout->setSpacing(0);
    layout->addWidget(captionBar_);
    // The stretch of 1 gives the panel all the height the caption bar leaves. Its own children
    // have no layout: they stand at fixed places, save the button panel, which layOut moves.
    layout->addWidget(pnlGeneralPanel_, 1);

    imgIcon_ = new QLabel(pnlGeneralPanel_);
    imgIcon_->setObjectName(QStringLiteral("imgIcon"));
    imgIcon_->setGeometry(8, 8, 32, 32);

    lblTitle_ = new QLabel(pnlGeneralPanel_);
    lblTitle_->setObjectName(QStringLiteral("lblTitle"));
    lblTitle_->move(48, 10);
    QFont title(QStringLiteral("Times New Roman"));
    title.setPointSize(12);
    lblTitle_->setFont(title);
    QPalette blue = lblTitle_->palette();
    blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
    lblTitle_->setPalette(blue);

    pnlButton_ = new QWidget(pnlGeneralPanel_);
    pnlButton_->setObjectName(QStringLiteral("pnlButton"));
    // The buttons cover 0 to 75 and 80 to 170 of these 175 pixels. A hidden positive button leaves
    // its place empty, and the closing one does not move.
    pnlButton_->resize(175, 30);
    pnlButton_->setFont(sansSerif(8, true));

    const auto makeButton = [&](const char* name, QRect geometry, int points, tColor color) {
        auto* button = new TTavoBitBtn(pnlButton_);
        button->setObjectName(QString::fromLatin1(name));
        button->setGeometry(geometry);
        // Neither Tab nor a click gives a button the keyboard focus.
        button->setFocusPolicy(Qt::NoFocus);
        TavoControls::ApplyLook(*button, {color, {true, false, false, false}, 0});
        QFont font = sansSerif(points, true);
        button->setFont(font);
        button->setFontColorMove(0x808000); // teal
        button->setFontStyleMove({true, false, false, false});
        return button;
    };
    btnOk_ = makeButton("btnOk", QRect(0, 0, 75, 25), 10, 0x008000);
    btnOk_->setIcon(style()->standardIcon(QStyle::SP_DialogYesButton));
    btnClose_ = makeButton("btnClose", QRect(80, 0, 90, 25), 8, 0x0000FF);
    btnClose_->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    connect(btnOk_, &QPushButton::clicked, this, [this] {
        // Set before accept() ends the modal loop, because result() reads this flag and not the
        // dialog's own code. Nothing else sets it, so closing in another way counts as a no.
        positive_ = true;
        accept();
    });
    connect(btnClose_, &QPushButton::clicked, this, &QDialog::reject);

    if (auto* cursors = TavoCursor::CursorSlots::instance()) {
        for (QWidget* w : {static_cast<QWidget*>(this), pnlGeneralPanel_, pnlButton_})
            cursors->setCursor(w, TavoCursor::crArrow3D);
        cursors->setCursor(btnOk_, TavoCursor::crHand3D);
        cursors->setCursor(btnClose_, TavoCursor::crHand3D);
    }
}

void TfrmTavoMsg::applyKind(tMsgKind look, bool) {
    const int kind = int(look);
    // Set ahead of the range check, so that the text is shown for an unknown kind too.
    lblTitle_->setText(expandTabs(TavoUnit::DisplayLines(text_)));
    // A number outside the table gets both buttons, but no sound and no icon, and the text keeps
    // the font from initGui.
    if (kind < 0 || kind > 7) {
        btnOk_->setText(TavoLanguage::txtYes.text(0));
        btnClose_->setText(TavoLanguage::txtCancel.text(0));
        return;
    }
    const Kind& k = kKinds[kind];
    if (k.beep < 0)
        TavoUnit::PlayResourceSound(QStringLiteral("TavoIncorrec"));
    else
        TavoUnit::BeepKind(std::uint8_t(k.beep));
    btnOk_->setVisible(k.yes != nullptr);
    if (k.yes)
        btnOk_->setText(Lang(*k.yes));
    btnClose_->setText(Lang(*k.no));
    imgIcon_->setPixmap(style()->standardIcon(k.icon).pixmap(32, 32));
    // Size 0 keeps initGui's 12-point blue. A change of font has to happen before layOut measures
    // the label.
    if (k.points > 0) {
        QFont font = lblTitle_->font();
        font.setPointSize(k.points);
        font.setBold(true);
        lblTitle_->setFont(font);
        QPalette palette = lblTitle_->palette();
        palette.setColor(QPalette::WindowText, QColor(ColorToRgb(k.color)));
        lblTitle_->setPalette(palette);
    }
}

void TfrmTavoMsg::layOut() {
    // The label takes the size of its text first, since the window's size is derived from it.
    lblTitle_->adjustSize();
    // The panel gets this height less the caption bar and two edges, so two edges and 40 pixels
    // remain below the text. The button panel takes 30 of them, which keeps the buttons two edges
    // and 10 pixels clear of the text.
    const int height = lblTitle_->height() + lblTitle_->y() + TavoCaptionBar::kHeight + 4 * kEdge + 40;
    const int width = lblTitle_->width() + lblTitle_->x() + 4 * kEdge + 8;
    resize(std::max(width, kMinWidth), std::max(height, kMinHeight));
    // The panel's size follows the window's at once, so the buttons can go to its corner now.
    pnlGeneralPanel_->setGeometry(kEdge, kEdge + TavoCaptionBar::kHeight, this->width() - 2 * kEdge,
                                  this->height() - 2 * kEdge - TavoCaptionBar::kHeight);
    pnlButton_->move(pnlGeneralPanel_->width() - pnlButton_->width(),
                     pnlGeneralPanel_->height() - pnlButton_->height());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(TavoUnit::PlaceOnWorkArea(screen->availableGeometry(), this->width(), this->height(), 0, 0));
}

// Fonts and style can still change between construction and showing, so the text is measured and
// the window placed again with what is then in force.
void TfrmTavoMsg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    layOut();
}

namespace TavoMessages {

namespace {

bool show(const QString& text, tMsgKind kind, bool systemText) {
    // The active window becomes the parent; there may be none, and then the box stands alone.
    // exec() returns only after the box has closed, so the flag is final when it is read.
    TfrmTavoMsg box(text, kind, systemText, QApplication::activeWindow());
    box.exec();
    return box.result();
}

} // namespace

bool ShowMsgBox(const QString& text, tMsgKind kind) {
    return show(text, kind, false);
}

QString SystemErrorText(int code) {
    // Cut first and trimmed after, so a cut that falls just behind a blank leaves no blank at the
    // end.
    QString text = QString::fromLocal8Bit(std::strerror(code)).left(255);
    // "Access denied." with a line break after it loses the break and then the full stop. A text
    // of such characters alone becomes empty.
    while (!text.isEmpty() && (text.back().unicode() <= 32 || text.back() == QLatin1Char('.')))
        text.chop(1);
    return text;
}

bool ShowSysErrorBox(int code, tMsgKind kind) {
    return show(SystemErrorText(code), kind, true);
}

bool ConfirmExit() {
    return ShowMsgBox(Lang(TavoMessages::txtConfirmExit), tMsgKind::ConfirmExit);
}

void ShowAbortIgnored() {
    // The answer is dropped, as this kind has only the closing button.
    ShowMsgBox(Lang(TavoMessages::txtAbortIgnored), tMsgKind::AbortIgnored);
}

} // namespace TavoMessages
