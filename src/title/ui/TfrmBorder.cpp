/*
 * Lets the user pick the width and colour of a title's border, with a small live sample beside the
 * lists. ShowBorderDialog runs the dialog modally and hands back the choice, or nothing if Set was
 * not pressed. The constructor builds the widgets first and then fills them from the settings, and
 * each showing starts with Set disabled. User changes go from the lists and buttons through
 * guarded handlers, which update the working colour, repaint the sample and enable Set. The
 * drawing helpers at the top are shared by the open lists and their closed faces, so both look the
 * same.
 */
#include "title/ui/TfrmBorder.h"

#include "common/ErrorLogService.h"
#include "common/MessageService.h"
#include "common/WindowPlacement.h"
#include "controls/MenuImages.h"
#include "controls/TavoCaptionBar.h"
#include "controls/TavoCursorSlots.h"
#include "controls/TavoHoverControls.h"
#include "controls/WindowHelpers.h"
#include "settings/TavoLanguage.h"
#include "settings/uDataTexts.h"
#include "title/StandardColors.h"
#include "title/TextMeasure.h"
#include "title/TitleChoosers.h"
#include "title/TitleLayout.h"
#include "title/ui/ColorItem.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOption>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using TavoUnit::PixelFont;
using TavoUnit::SetHint;
using TavoUnit::SetSlotCursor;
using TavoUnit::SetTextColor;

namespace {

constexpr int kBevel = 2; // a lowered bevel
constexpr int kMargin = 5;
// Height inside the frame and below the caption bar: the sample's 132, the margins 2 * 5 and the
// bevel 2 * 2 make 146. A change to one of these has to be carried over here by hand.
constexpr int kClientHeight = 146;
constexpr int kEnglishWidth = 373;
constexpr int kRussianWidth = 424;

// The sample's measures depend on each other. Inside the bevel it is 141 by 128: across, 13 + 115
// + 13 = 141; down, 13 + 16 + 86 + 13 = 128. Change one of them alone and the border no longer has
// the same thickness on all four sides.
constexpr QSize kSampleSize(145, 132);
constexpr int kSampleBorder = 13;
constexpr int kStripHeight = 16;
constexpr QSize kPictureSize(115, 86);
constexpr int kSampleGap = 13;

constexpr int kSizeRowHeight = 36;
constexpr int kColorRowHeight = 34;
constexpr int kButtonRowHeight = 25;

constexpr tColor kCustomMarker = -2; // the list item whose colour the user picks in the colour dialog
constexpr tColor kTeal = 0x808000;

const QColor kMaroon(128, 0, 0);
const QColor kNavy(0, 0, 128);
const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 128, 0);
const QColor kYellow(255, 255, 0);

// Qt cannot take a tColor as it is, so colours bound for a palette or brush here pass through
// ColorToRgb first.
QColor toQColor(tColor color) {
    return QColor(ColorToRgb(color));
}

// The width list's items: the number with one blank after it, ending 4 pixels before the right
// edge, at the top of the item; 0 (no border) in red.
void drawWidthItem(QPainter& p, const QRect& rect, int index, const QString& text, const QColor& background,
                   const QColor& color, const QFont& font) {
    // The view paints its items with one painter, so font and pen are put back for the next item.
    p.save();
    p.fillRect(rect, background);
    const QString shown = text.trimmed() + QLatin1Char(' ');
    p.setFont(font);
    p.setPen(index == 0 ? kRed : color);
    // QRect::right() is the last pixel inside, hence the + 1. In a field 77 wide starting at 0, a
    // text 30 pixels wide begins at 77 - 4 - 30 = 43.
    const int left = rect.right() + 1 - 4 - TavoUnit::TextWidthOf(shown, font);
    // drawText with a point takes the baseline, not the top, so the ascent is added to bring the
    // top of the text to the top of the item.
    p.drawText(QPoint(left, rect.top() + QFontMetrics(font).ascent()), shown);
    p.restore();
}

// The colour list's items: a swatch of the colour (the palette picture for "Custom...") and the name.
void drawColorItem(QPainter& p, const QRect& rect, tColor color, const QString& name,
                   const QColor& background, const QColor& textColor, const QFont& font,
                   bool enabled = true) {
    p.save();
    p.fillRect(rect, background);
    // The swatch is a square with 2 pixels free above and below. In an 18 pixel row it is 14 wide
    // and covers 2 to 15, and the name starts at 14 + 8 = 22.
    const int side = rect.height() - 4;
    const QRect swatch(rect.left() + 2, rect.top() + 2, side, side);
    if (color == kCustomMarker) {
        TavoControls::MenuImage(20).paint(&p, swatch, Qt::AlignCenter,
                                          enabled ? QIcon::Normal : QIcon::Disabled);
    } else {
        p.setPen(Qt::black);
        p.setBrush(toQColor(color));
        // A one pixel pen draws a rectangle one pixel wider and higher than its size, so the
        // outline is shrunk to stay inside the swatch.
        p.drawRect(swatch.adjusted(0, 0, -1, -1));
    }
    p.setFont(font);
    p.setPen(textColor);
    p.drawText(rect.adjusted(side + 8, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);
    p.restore();
}

// Unselected items lie on the tooltip colour, the same one the closed face uses, so the list does
// not change colour when it opens.
QColor itemBackground(const QStyleOptionViewItem& option) {
    return option.palette.color(option.state & QStyle::State_Selected ? QPalette::Highlight
                                                                      : QPalette::ToolTipBase);
}

// Paints the rows of the open width list. The text colour comes from the list and not from the
// option, so a selected row keeps it; the row number goes along because row 0 is drawn in red.
class WidthDelegate : public QStyledItemDelegate {
public:
    explicit WidthDelegate(QComboBox* list) : QStyledItemDelegate(list), list_(list) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        drawWidthItem(*p, option.rect, index.row(), index.data().toString(), itemBackground(option),
                      list_->palette().color(QPalette::Text), list_->font());
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {77, 25}; }

private:
    // The list is also the delegate's parent and deletes it, so this pointer does not outlive its
    // target.
    QComboBox* list_;
};

// Paints the rows of the open colour list. Unlike the width rows, a selected row switches to the
// highlighted text colour, as the name would otherwise keep its own colour on the highlight.
class ColorDelegate : public QStyledItemDelegate {
public:
    explicit ColorDelegate(QComboBox* list) : QStyledItemDelegate(list), list_(list) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        // The item's user data holds the colour, or kCustomMarker for the first row, which makes
        // drawColorItem paint the picture instead of a swatch.
        drawColorItem(*p, option.rect, TavoUnit::ItemObjectToColor(index.data(Qt::UserRole)),
                      index.data().toString(), itemBackground(option),
                      selected ? option.palette.color(QPalette::HighlightedText)
                               : list_->palette().color(QPalette::Text),
                      list_->font());
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {100, 18}; }

private:
    QComboBox* list_;
};

// A drop-down list on the tooltip colour whose closed face draws the chosen item the way the
// open list draws it.
class OwnerDrawnList : public QComboBox {
public:
    enum class Kind { Width, Color };

    OwnerDrawnList(Kind kind, const QFont& font, const QColor& color, QWidget* parent)
        : QComboBox(parent), kind_(kind) {
        // A list of so many items drops down as a list of a few rows with a scroll bar, not as a
        // menu as tall as the screen, which some styles would make of it. The drop-down takes
        // this when it is made, so before anything else touches the list's view.
        setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
        // The delegate serves the drop-down only; the closed face is drawn in paintEvent, which
        // has to choose the same helper by kind_.
        if (kind == Kind::Width)
            setItemDelegate(new WidthDelegate(this));
        else
            setItemDelegate(new ColorDelegate(this));
        QPalette pal = palette();
        pal.setColor(QPalette::Base, pal.color(QPalette::ToolTipBase));
        // The disabled list keeps the style's grey.
        pal.setColor(QPalette::Active, QPalette::Text, color);
        // Active and Inactive are set one by one because setting the colour for all groups would
        // overwrite the Disabled one too.
        pal.setColor(QPalette::Inactive, QPalette::Text, color);
        setPalette(pal);
        setFont(font);
    }

protected:
    // Draws the closed face in two steps: the style paints frame and arrow, then the item helper
    // fills the edit field over them.
    void paintEvent(QPaintEvent*) override {
        QStylePainter p(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        // Text and icon are taken out of the option so that the style has nothing of the item to
        // draw; the helper below draws it instead.
        option.currentText.clear();
        option.currentIcon = QIcon();
        p.drawComplexControl(QStyle::CC_ComboBox, option);
        // With no current item there is no row to draw, and the empty control is enough.
        if (currentIndex() < 0)
            return;
        const QRect field =
            style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
        const QColor background = palette().color(QPalette::ToolTipBase);
        // The group is chosen by hand from the enabled state. A list in an inactive window
        // therefore keeps its full colour, and only a disabled one turns grey.
        const QColor text =
            palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text);
        if (kind_ == Kind::Width)
            drawWidthItem(p, field, currentIndex(), currentText(), background, text, font());
        else
            drawColorItem(p, field, TavoUnit::ItemObjectToColor(currentData()), currentText(), background,
                          text, font(), isEnabled());
    }

private:
    Kind kind_;
};

// A hover button whose caption greys while it is disabled (its look sets the caption colour for
// every state, and Set starts disabled at each showing). The dialog has no default button: Enter
// presses the button that has the focus and no other.
class DialogButton : public TTavoBitBtn {
public:
    explicit DialogButton(QWidget* parent) : TTavoBitBtn(parent) { setAutoDefault(false); }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // A push button that is neither default nor auto-default ignores Enter and leaves it to
        // the dialog. Here the button clicks itself and the event ends. click() does nothing on a
        // disabled button.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            click();
            return;
        }
        TTavoBitBtn::keyPressEvent(event);
    }
    void initStyleOption(QStyleOptionButton* option) const override {
        // The base fills the option first, since its look writes the caption colour for all
        // states; in the other order the grey set below would be lost.
        TTavoBitBtn::initStyleOption(option);
        option->palette.setColor(QPalette::Disabled, QPalette::ButtonText,
                                 QApplication::palette().color(QPalette::Disabled, QPalette::ButtonText));
    }
};

// The bevel's width counts as the frame's width, so a layout set on the frame starts inside it.
// Children placed by hand, such as the border panel, must add kBevel themselves.
QFrame* loweredBevel(QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    frame->setLineWidth(kBevel);
    return frame;
}

// Makes a row of fixed height whose layout has no margins or spacing, so the caller places
// everything with its own spacers. The layout belongs to the returned widget; the out parameter
// only lends it for filling.
QWidget* row(QWidget* parent, int height, QHBoxLayout** layout) {
    auto* widget = new QWidget(parent);
    widget->setFixedHeight(height);
    *layout = new QHBoxLayout(widget);
    (*layout)->setContentsMargins(0, 0, 0, 0);
    (*layout)->setSpacing(0);
    return widget;
}

// An alignment of 0x102, for example, is masked to 2 and centres the text.
Qt::Alignment titleAlignment(std::int32_t alignment) {
    // Only the low byte counts, as in the preview; anything else aligns left.
    switch (alignment & 0xFF) {
    case 1:
        return Qt::AlignRight;
    case 2:
        return Qt::AlignHCenter;
    default:
        return Qt::AlignLeft;
    }
}

} // namespace

namespace uBorder {

// The result becomes part of a picture's resource name in FormCreate, so these words must match
// the names of the pictures. December to February is winter, and so is a month out of range, such
// as the 0 of an invalid QDate.
const char* SeasonOfMonth(int month) {
    if (month >= 3 && month <= 5)
        return "spring";
    if (month >= 6 && month <= 8)
        return "summer";
    if (month >= 9 && month <= 11)
        return "autumn";
    return "winter";
}

std::optional<tBorderChoice> ShowBorderDialog(const uData::tProgramSettings& settings, tColorChooser& colors,
                                              MessageService& messages, ErrorLogService& log, QDate startDate,
                                              QWidget* parent) {
    TfrmBorder dialog(settings, colors, messages, log, startDate, parent);
    // The result of exec() is not needed: btnSetClick fills the choice before it accepts, and
    // every other way out leaves it empty.
    dialog.exec();
    return dialog.chosen();
}

} // namespace uBorder

// initGui must come before FormCreate, which writes texts, items and states into the widgets that
// initGui creates.
TfrmBorder::TfrmBorder(const uData::tProgramSettings& settings, tColorChooser& colors,
                       MessageService& messages, ErrorLogService& log, QDate startDate, QWidget* parent)
    : TavoFramelessDialog(parent), settings_(settings), colors_(colors), messages_(messages), log_(log) {
    setFramed(true);
    initGui();
    FormCreate(startDate);
}

// Qt does not support exceptions that leave a slot, so the handlers connected in initGui run
// inside RunGuarded, which is given the log.
template <class Handler> void TfrmBorder::guarded(Handler handler) {
    RunGuarded(log_, [&] { (this->*handler)(); });
}

// Builds widgets, layouts and connections. What depends on settings, language or date is filled in
// by FormCreate.
void TfrmBorder::initGui() {
    setObjectName(QStringLiteral("frmBorder"));
    setFont(PixelFont("MS Sans Serif", 11));

    auto* general = loweredBevel(this);
    general->setObjectName(QStringLiteral("pnlGeneralPanel"));
    captionBar_ = createCaptionBar(PixelFont("Trebuchet MS", 19, true), kYellow, general);
    auto* body = new QHBoxLayout(general);
    body->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    body->setSpacing(0);

    // The sample: the bevel, the border panel, and in it the title strip and the picture.
    auto* sample = loweredBevel(general);
    sample->setObjectName(QStringLiteral("pnlSample"));
    sample->setFixedSize(kSampleSize);
    pnlSample_ = sample;
    // The border panel lies behind the strip and the picture and is larger than both together.
    // What sticks out around them is the border the sample shows, so recolouring this panel
    // recolours the border.
    pnlBorder_ = new QWidget(sample);
    pnlBorder_->setObjectName(QStringLiteral("pnlBorder"));
    pnlBorder_->setGeometry(kBevel, kBevel, kSampleSize.width() - 2 * kBevel,
                            kSampleSize.height() - 2 * kBevel);
    // A plain child widget does not paint its window colour by itself; without this, the palette
    // set in paintSampleBorder would have no effect.
    pnlBorder_->setAutoFillBackground(true);
    lblSampleTitle_ = new QLabel(pnlBorder_);
    lblSampleTitle_->setObjectName(QStringLiteral("lblSampleTitle"));
    lblSampleTitle_->setAutoFillBackground(true);
    imgSeason_ = new QLabel(pnlBorder_);
    imgSeason_->setObjectName(QStringLiteral("imgSeason"));
    body->addWidget(sample, 0, Qt::AlignTop);
    body->addSpacing(kSampleGap);

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    body->addLayout(column, 1);

    // The width row: caption, list, and the first-aid button behind a short separator.
    QHBoxLayout* sizeLayout = nullptr;
    QWidget* sizeRow = row(general, kSizeRowHeight, &sizeLayout);
    lblSize_ = new QLabel(sizeRow);
    lblSize_->setObjectName(QStringLiteral("lblSize"));
    lblSize_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    SetTextColor(lblSize_, kMaroon);
    cmbSize_ = new OwnerDrawnList(OwnerDrawnList::Kind::Width, PixelFont("Tahoma", 19, true), kNavy, sizeRow);
    cmbSize_->setObjectName(QStringLiteral("cmbSize"));
    cmbSize_->setFixedSize(77, 31);
    cmbSize_->setMaxVisibleItems(11);
    auto* separator = new QFrame(sizeRow);
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Raised);
    separator->setFixedSize(2, 22);
    btnFirstAid_ = new QToolButton(sizeRow);
    btnFirstAid_->setObjectName(QStringLiteral("btnFirstAid"));
    btnFirstAid_->setAutoRaise(true);
    // A click on the help button leaves the focus in the list or button the user was working with.
    btnFirstAid_->setFocusPolicy(Qt::NoFocus);
    btnFirstAid_->setFixedSize(23, 22);
    btnFirstAid_->setIcon(TavoControls::MenuImage(1));
    sizeLayout->addWidget(lblSize_);
    sizeLayout->addWidget(cmbSize_, 0, Qt::AlignVCenter);
    sizeLayout->addStretch(1);
    sizeLayout->addWidget(separator, 0, Qt::AlignVCenter);
    sizeLayout->addSpacing(2);
    sizeLayout->addWidget(btnFirstAid_, 0, Qt::AlignVCenter);

    // The colour row.
    QHBoxLayout* colorLayout = nullptr;
    QWidget* colorRow = row(general, kColorRowHeight, &colorLayout);
    lblColor_ = new QLabel(colorRow);
    lblColor_->setObjectName(QStringLiteral("lblColor"));
    lblColor_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    SetTextColor(lblColor_, kMaroon);
    cmbColor_ = new OwnerDrawnList(OwnerDrawnList::Kind::Color, PixelFont("MS Sans Serif", 13, true), kBlue,
                                   colorRow);
    cmbColor_->setObjectName(QStringLiteral("cmbColor"));
    cmbColor_->setFixedHeight(24);
    cmbColor_->setMaxVisibleItems(17);
    // The list takes the row's width, whatever its own names would ask for.
    cmbColor_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    colorLayout->addWidget(lblColor_);
    colorLayout->addWidget(cmbColor_, 1, Qt::AlignVCenter);

    // The background button's row.
    QHBoxLayout* backgroundLayout = nullptr;
    QWidget* backgroundRow = row(general, kButtonRowHeight, &backgroundLayout);
    btnBgColor_ = new DialogButton(backgroundRow);
    btnBgColor_->setObjectName(QStringLiteral("btnBgColor"));
    btnBgColor_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    btnBgColor_->setFixedHeight(kButtonRowHeight);
    TavoControls::ApplyLook(*btnBgColor_, {0xFF0000, {}, 0});
    btnBgColor_->setFontColorMove(kTeal);
    btnBgColor_->setFontStyleMove({});
    backgroundLayout->addWidget(btnBgColor_, 1);

    // Set and Close on the notebook page of each language, at the right.
    pages_ = new QStackedWidget(general);
    pages_->setObjectName(QStringLiteral("pnlPages"));
    pages_->setFixedHeight(kButtonRowHeight);
    // Builds one page with its Set and Close buttons and stores them through the two pointers. The
    // pages are added in the order of the language index, English 0 and Russian 1, which
    // FormCreate uses to choose between them.
    const auto page = [this](TTavoBitBtn** set, TTavoBitBtn** close, const char* suffix, int setWidth) {
        auto* widget = new QWidget(pages_);
        auto* layout = new QHBoxLayout(widget);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(5);
        const auto button = [widget](const QString& name, int width) {
            auto* b = new DialogButton(widget);
            b->setObjectName(name);
            b->setFixedSize(width, kButtonRowHeight);
            return b;
        };
        *set = button(QStringLiteral("btnSet") + QLatin1String(suffix), setWidth);
        *close = button(QStringLiteral("btnClose") + QLatin1String(suffix), 75);
        layout->addStretch(1);
        layout->addWidget(*set);
        layout->addWidget(*close);
        pages_->addWidget(widget);
        return widget;
    };
    QWidget* englishPage = page(&btnSet_E_, &btnClose_E_, "_E", 75);
    QWidget* russianPage = page(&btnSet_R_, &btnClose_R_, "_R", 110);
    QFont bold = font();
    bold.setBold(true);
    // Only the English pair is styled here; the Russian pair is made from it by CopyTavoBitBtn in
    // FormCreate.
    for (auto [button, color] : {std::pair{btnSet_E_, 0x008000}, std::pair{btnClose_E_, 0x0000FF}}) {
        button->setFont(bold);
        TavoControls::ApplyLook(*button, {color, {.bold = true}, 0});
        button->setFontColorMove(kTeal);
        button->setFontStyleMove({.bold = true});
    }
    btnSet_E_->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    btnClose_E_->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));

    column->addWidget(sizeRow);
    column->addWidget(colorRow);
    column->addWidget(backgroundRow);
    column->addStretch(1);
    column->addWidget(pages_);

    // The lists are watched so that eventFilter can turn Enter into a step to the next control.
    cmbSize_->installEventFilter(this);
    cmbColor_->installEventFilter(this);
    setTabOrder(cmbSize_, cmbColor_);
    setTabOrder(cmbColor_, btnBgColor_);

    // activated comes from a user's choice and not from setCurrentIndex, so filling the lists runs
    // no handler. It also comes when the current item is chosen again, so a second pick of the
    // custom item opens the colour dialog once more.
    connect(cmbSize_, &QComboBox::activated, this, [this] { guarded(&TfrmBorder::cmbSizeChange); });
    connect(cmbColor_, &QComboBox::activated, this, [this] { guarded(&TfrmBorder::cmbColorChange); });
    connect(btnBgColor_, &QPushButton::clicked, this, [this] { guarded(&TfrmBorder::btnBgColorClick); });
    connect(btnFirstAid_, &QToolButton::clicked, this, [this] { guarded(&TfrmBorder::btnFirstAidClick); });
    connect(btnSet_E_, &QPushButton::clicked, this, [this] { guarded(&TfrmBorder::btnSetClick); });
    connect(btnClose_E_, &QPushButton::clicked, this, &QDialog::reject);

    for (QWidget* w : std::initializer_list<QWidget*>{this, general, sample, pnlBorder_, lblSampleTitle_,
                                                      imgSeason_, sizeRow, lblSize_, colorRow, lblColor_,
                                                      backgroundRow, pages_, englishPage, russianPage})
        SetSlotCursor(w, TavoCursor::crArrow3D);
    for (QWidget* w : std::initializer_list<QWidget*>{cmbSize_, cmbColor_, btnFirstAid_, btnBgColor_,
                                                      btnSet_E_, btnClose_E_})
        SetSlotCursor(w, TavoCursor::crHand3D);
}

// Fills the finished widgets from the settings. The order counts: the lists get their items before
// a row is selected, the English buttons are complete before they are copied, and the width rule
// runs near the end, when the working colour is known.
void TfrmBorder::FormCreate(QDate startDate) {
    const int width = settings_.Language ? kRussianWidth : kEnglishWidth;
    // The caption bar and both frame edges are added to the height here, while the width constants
    // are already the width of the whole window.
    const int height = kClientHeight + captionBar_->height() + 2 * kEdge;
    setFixedSize(width, height);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(TavoUnit::PlaceOnWorkArea(screen->availableGeometry(), width, height, 0, 0));

    // The chosen colour is kept apart from the list, because a colour outside the standard ones is
    // shown by the custom item, whose data is a marker and no colour.
    workingColor_ = settings_.Title.BorderColor;

    captionBar_->setCaption(Lang(uData::txtBorder));
    lblSize_->setText(Lang(TavoLanguage::txtSize) + QStringLiteral(": "));
    SetHint(lblSize_, Lang(uData::txtSizeHint));
    SetHint(cmbSize_, Lang(uData::txtSizeHint));
    SetHint(btnFirstAid_, Lang(TavoLanguage::txtFirstAidHint));
    lblColor_->setText(Lang(TavoLanguage::txtColor) + QStringLiteral(": "));
    btnBgColor_->setText(Lang(uData::txtSetBackgroundColor));
    btnSet_E_->setText(Lang(TavoLanguage::txtSet));
    SetHint(btnSet_E_, Lang(TavoLanguage::txtSetHint));
    btnClose_E_->setText(Lang(TavoLanguage::txtClose));
    SetHint(btnClose_E_, Lang(TavoLanguage::txtCloseHint));

    // The width list offers every width the settings file holds.
    for (int size = kMinBorderSize; size <= kMaxBorderSize; ++size)
        cmbSize_->addItem(QString::number(size));
    // A hand-edited settings file may hold any width. The list shows the nearest one it offers,
    // so that Set stores a width the list can show again, and the sample agrees with the
    // preview, which draws a negative width as no border.
    cmbSize_->setCurrentIndex(std::clamp(settings_.Title.BorderSize, kMinBorderSize, kMaxBorderSize));

    cmbColor_->setEnabled(cmbSize_->currentIndex() > 0);
    // The custom item must stay first: standard colour i sits in row i + 1, and selectColorItem
    // counts on that shift.
    cmbColor_->addItem(Lang(TavoLanguage::ColorMenuTexts[0]), TavoUnit::ColorToItemObject(kCustomMarker));
    for (std::size_t i = 0; i < StandardColors.size(); ++i)
        cmbColor_->addItem(Lang(TavoLanguage::ColorNameTexts[i]),
                           TavoUnit::ColorToItemObject(StandardColors[i]));
    selectColorItem(workingColor_);

    btnBgColor_->setIcon(TavoControls::MenuImage(20));
    btnSet_E_->setEnabled(false);

    // If no picture loads under this name, the pixmap is null and the label stays empty.
    imgSeason_->setPixmap(QPixmap(
        QStringLiteral(":/images/%1.png").arg(QLatin1String(uBorder::SeasonOfMonth(startDate.month())))));

    // The English button is the source here, so it has its caption, hint, icon and state before
    // this call. Text index 1 is the Russian one, whatever language is shown.
    TavoUnit::CopyTavoBitBtn(*btnSet_R_, *btnSet_E_, TavoLanguage::txtSet.text(1),
                             TavoLanguage::txtSetHint.text(1));
    TavoUnit::CopyTavoBitBtn(*btnClose_R_, *btnClose_E_, TavoLanguage::txtClose.text(1),
                             TavoLanguage::txtCloseHint.text(1));

    const tTitleSettings& title = settings_.Title;
    QFont stripFont = PixelFont("MS Sans Serif", 13, title.Style.bold, title.Style.italic);
    stripFont.setUnderline(title.Style.underline);
    stripFont.setStrikeOut(title.Style.strikeOut);
    lblSampleTitle_->setFont(stripFont);
    lblSampleTitle_->setText(Lang(uData::txtText));
    lblSampleTitle_->setAlignment(titleAlignment(title.Alignment) | Qt::AlignTop);
    QPalette strip = lblSampleTitle_->palette();
    strip.setColor(QPalette::Window, toQColor(title.Background));
    strip.setColor(QPalette::WindowText, toQColor(title.Color));
    lblSampleTitle_->setPalette(strip);
    // Location 0 puts the strip above the picture: strip at 13, picture at 13 + 16 = 29. Any other
    // value puts it below: picture at 13, strip at 13 + 86 = 99.
    const bool above = title.Location == 0;
    lblSampleTitle_->setGeometry(kSampleBorder, above ? kSampleBorder : kSampleBorder + kPictureSize.height(),
                                 kPictureSize.width(), kStripHeight);
    imgSeason_->setGeometry(
        QRect(QPoint(kSampleBorder, above ? kSampleBorder + kStripHeight : kSampleBorder), kPictureSize));

    // Both captions take the width of the longer one in the language shown.
    const QLabel* longer = TavoLanguage::languageIndex() == 1 ? lblSize_ : lblColor_;
    const int captionWidth = TavoUnit::TextWidthOf(longer->text(), longer->font());
    lblSize_->setFixedWidth(captionWidth);
    lblColor_->setFixedWidth(captionWidth);

    // Selecting the rows above sent no activated signal, so the rule is run by hand to colour the
    // sample and enable or disable the colour controls. It enables Set as well, which FormActivate
    // takes back.
    cmbSizeChange();
    pages_->setCurrentIndex(settings_.Language ? 1 : 0);
}

// Called from showEvent at the start of each showing, not by Qt itself.
void TfrmBorder::FormActivate() {
    // The width rule enabled Set during creation; nothing has been changed yet.
    btnSet_E_->setEnabled(false);
    btnSet_R_->setEnabled(false);
    cmbSize_->setFocus();
}

// The Set button on the page of the language in the settings, the one the user can see.
TTavoBitBtn* TfrmBorder::btnSet() const {
    return settings_.Language ? btnSet_R_ : btnSet_E_;
}

TTavoBitBtn* TfrmBorder::btnClose() const {
    return settings_.Language ? btnClose_R_ : btnClose_E_;
}

// Marks that there is something to store. Both pages are switched together, so it does not matter
// which one is visible.
void TfrmBorder::ComponentChange() {
    btnSet_E_->setEnabled(true);
    btnSet_R_->setEnabled(true);
}

// Changes a copy of the panel's palette, so the other colours stay as they are; setPalette then
// triggers the repaint.
void TfrmBorder::paintSampleBorder(const QColor& color) {
    QPalette palette = pnlBorder_->palette();
    palette.setColor(QPalette::Window, color);
    pnlBorder_->setPalette(palette);
}

// Shows a colour in the list without running cmbColorChange. The third standard colour, at offset
// 2, selects row 3; a colour that is not among them selects row 0, the custom item.
void TfrmBorder::selectColorItem(tColor color) {
    const auto* first = StandardColors.begin();
    const auto* found = std::find(first, StandardColors.end(), color);
    cmbColor_->setCurrentIndex(found == StandardColors.end() ? 0 : int(found - first) + 1);
}

// Row 0 is width 0, no border, and then neither the colour list nor the background button can be
// used. workingColor_ is left alone, so going back to a real width brings the earlier colour back
// to the sample.
void TfrmBorder::cmbSizeChange() {
    const bool border = cmbSize_->currentIndex() != 0;
    // Without a border the sample shows none: its edge takes the face colour of the dialog.
    paintSampleBorder(border ? toQColor(workingColor_) : QApplication::palette().color(QPalette::Button));
    cmbColor_->setEnabled(border);
    btnBgColor_->setEnabled(cmbColor_->isEnabled());
    ComponentChange();
}

// Takes the colour of the chosen item, or asks the colour chooser when the custom item was picked.
void TfrmBorder::cmbColorChange() {
    const tColor chosen = TavoUnit::ItemObjectToColor(cmbColor_->currentData());
    if (chosen == kCustomMarker) {
        // Without a colour from the chooser the handler ends here: workingColor_, the sample and
        // the state of Set stay as they were.
        const std::optional<tColor> custom = colors_.ChooseColor(this);
        if (!custom)
            return;
        workingColor_ = *custom;
        // A custom colour may equal a standard one, and then the list moves to that one's name;
        // otherwise it stays on the custom item.
        selectColorItem(workingColor_);
    } else {
        workingColor_ = chosen;
    }
    paintSampleBorder(toQColor(workingColor_));
    ComponentChange();
}

// Gives the border the background colour of the title from the settings, so that border and strip
// look like one area. The list follows, showing the custom item if the colour is not a standard
// one.
void TfrmBorder::btnBgColorClick() {
    workingColor_ = settings_.Title.Background;
    selectColorItem(workingColor_);
    paintSampleBorder(toQColor(workingColor_));
    ComponentChange();
}

void TfrmBorder::btnFirstAidClick() {
    messages_.ShowMsgBox(Lang(TavoLanguage::txtQuickAccess), tMsgKind::Information);
}

void TfrmBorder::btnSetClick() {
    // The row number is stored as the width, which fits as long as the list starts at width 0: row
    // 3 is width 3. The colour comes from workingColor_, as the custom item's data holds only the
    // marker. The choice must be in place before accept() ends exec().
    chosen_ = tBorderChoice{cmbSize_->currentIndex(), workingColor_};
    accept();
}

void TfrmBorder::showEvent(QShowEvent* event) {
    TavoFramelessDialog::showEvent(event);
    // Show events also arrive when the window system restores the window. The flag keeps those
    // from disabling Set and moving the focus.
    if (!activated_) {
        activated_ = true;
        FormActivate();
    }
}

void TfrmBorder::hideEvent(QHideEvent* event) {
    // The next showing sets itself up again; a hide by the window system (the main window
    // minimised) is no new showing, and keeps Set as the user left it.
    if (!event->spontaneous())
        activated_ = false;
    TavoFramelessDialog::hideEvent(event);
}

bool TfrmBorder::eventFilter(QObject* watched, QEvent* event) {
    // Enter in a list does not press a button: it goes on to the next control.
    if ((watched == cmbSize_ || watched == cmbColor_) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Returning true ends the key press here; passed on, it could still reach the list or
            // the dialog after the focus has moved.
            focusNextChild();
            return true;
        }
    }
    return TavoFramelessDialog::eventFilter(watched, event);
}
