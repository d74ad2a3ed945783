/*
 * Shows the per-format save parameters in a small frameless window that never takes the keyboard,
 * and lets the user drag it by its passive surfaces. The constructor builds the widgets without
 * captions or values; Fill then sets both from a tImageParams, ViewTabSheet picks the page for a
 * save type, and Values reads the controls back. Nothing is stored here: the caller keeps the
 * result. Mouse events on the surfaces pass through eventFilter to the three FormMouse methods,
 * which share dragging_ and the two start positions.
 */
#include "picture/ui/TfrmRImgPrm.h"

#include "picture/codecs/CodecTable.h"

#include "common/WindowPlacement.h"
#include "controls/TavoCursorSlots.h"
#include "controls/TavoHoverControls.h"
#include "controls/WindowHelpers.h"
#include "settings/LangText.h"
#include "settings/TavoImageParametersTexts.h"
#include "settings/TavoLanguage.h"
#include "title/TextMeasure.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStylePainter>
#include <QStyledItemDelegate>

#include <algorithm>
#include <array>
#include <map>

using TavoUnit::PixelFont;
using TavoUnit::SetTextColor;

namespace {

// The bytes run blue, green, red: 0x80, 0x80 and 0x00 make teal, half blue and half green with no
// red.
constexpr tColor kTeal = 0x808000; // 0x00BBGGRR
constexpr int kBevel = 1;
constexpr int kFrameBorder = 7;
// 1 + 7 + 1 = 9 pixels on each side; the title and the work panel start here so that they do not
// cover the band or its bevels.
constexpr int kInset = kBevel + kFrameBorder + kBevel;
constexpr int kPageWidth = 256;
constexpr int kPageHeight = 50;

const QColor kRed(255, 0, 0);
const QColor kPurple(128, 0, 128);
const QColor kNavy(0, 0, 128);
const QColor kMaroon(128, 0, 0);
const QColor kBlue(0, 0, 255);

// The red band round the window: a raised outer bevel, the band, a lowered inner bevel.
class FramePanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QRect all = rect();
        p.fillRect(all, kRed);
        TavoUnit::DrawBevel(p, all, true, palette());
        // The inner bevel starts 8 pixels in, after the outer bevel and the band, and fills the
        // ninth pixel, just outside the content at kInset.
        const int inner = kBevel + kFrameBorder;
        TavoUnit::DrawBevel(p, all.adjusted(inner, inner, -inner, -inner), false, palette());
    }
};

// A row of the page at a fixed place, its controls laid out left to right.
QHBoxLayout* pageRow(QWidget* page, const QRect& geometry, int spacing, QWidget** row) {
    *row = new QWidget(page);
    (*row)->setGeometry(geometry);
    // The row itself sits at a fixed place; the layout only shares out the width inside it. The
    // row goes back through the pointer because callers parent their controls to it and list it
    // among the drag surfaces.
    auto* layout = new QHBoxLayout(*row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

QFrame* raisedLine(QWidget* parent, const QRect& geometry) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Raised);
    line->setGeometry(geometry);
    return line;
}

// The level list's items: " None" and " Best" in blue Times New Roman at the left, the numbers in
// navy Tahoma ending 4 pixels before the right edge (their trailing blanks included).
void drawLevelItem(QPainter& p, const QRect& rect, int index, const QString& text, const QColor& background) {
    // The delegate is lent the view's painter, so its font and pen are put back for whatever is
    // drawn next.
    p.save();
    p.fillRect(rect, background);
    // The words are known by their place in the list, not by their text, which changes with the
    // language.
    const bool word = index == 0 || index == 9;
    QFont font = word ? PixelFont("Times New Roman", 15, true) : PixelFont("Tahoma", 15, true);
    p.setFont(font);
    p.setPen(word ? kBlue : kNavy);
    const int width = TavoUnit::TextWidthOf(text, font);
    // QRect::right() is the last pixel inside, hence the + 1. In a rectangle from 0, 90 wide, a
    // text of width 30 starts at 89 + 1 - 4 - 30 = 56 and ends at 86.
    const int left = word ? rect.left() + 3 : rect.right() + 1 - 4 - width;
    const QFontMetrics metrics(font);
    // drawText takes the baseline at this point, so the font's ascent is added to bring the top of
    // the text to the top of the item.
    p.drawText(QPoint(left, rect.top() + metrics.ascent()), text);
    p.restore();
}

class LevelDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        drawLevelItem(*p, option.rect, index.row(), index.data().toString(),
                      selected ? option.palette.color(QPalette::Highlight)
                               : option.palette.color(QPalette::ToolTipBase));
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {90, 18}; }
};

// The drop-down list that draws its closed face with the same rule as its items.
class LevelList : public QComboBox {
public:
    explicit LevelList(QWidget* parent) : QComboBox(parent) {
        setItemDelegate(new LevelDelegate(this));
        // Fill adds ten items, so the open list shows them all without scrolling.
        setMaxVisibleItems(11);
        QPalette pal = palette();
        pal.setColor(QPalette::Base, pal.color(QPalette::ToolTipBase));
        setPalette(pal);
        setFont(PixelFont("Tahoma", 15, true));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter p(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        // The style draws the frame and the arrow only; the text is left to drawLevelItem, which
        // would otherwise have the style's own text under it.
        option.currentText.clear();
        option.currentIcon = QIcon();
        p.drawComplexControl(QStyle::CC_ComboBox, option);
        const QRect field =
            style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
        drawLevelItem(p, field, currentIndex(), currentText(), palette().color(QPalette::ToolTipBase));
    }
};

} // namespace

TfrmRImgPrm::TfrmRImgPrm(QWidget* parent)
    : TavoFramelessDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus) {
    setObjectName(QStringLiteral("frmRImgPrm"));
    // The keyboard stays with the save dialog, whatever the user clicks here: Esc and Enter
    // must keep working there.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFont(PixelFont("MS Sans Serif", 11));
    setFixedSize(kDesignedWidth, kShownHeight);

    auto* frame = new FramePanel(this);
    frame->setObjectName(QStringLiteral("pnlFrame"));
    frame->setGeometry(rect());
    const int contentWidth = kDesignedWidth - 2 * kInset;

    lblTitle_ = new QLabel(frame);
    lblTitle_->setObjectName(QStringLiteral("lblTitle"));
    lblTitle_->setGeometry(kInset, kInset, contentWidth, 22);
    lblTitle_->setAlignment(Qt::AlignCenter);
    lblTitle_->setFont(PixelFont("Times New Roman", 19, true));
    lblTitle_->setAutoFillBackground(true);
    SetTextColor(lblTitle_, kPurple);
    raisedLine(frame, QRect(kInset, kInset + 22, contentWidth, 2));

    auto* work = new QWidget(frame);
    work->setObjectName(QStringLiteral("pnlWork"));
    work->setAutoFillBackground(true);
    work->setGeometry(kInset, kInset + 24, contentWidth, kShownHeight - 2 * kInset - 24);

    pages_ = new QStackedWidget(work);
    pages_->setObjectName(QStringLiteral("pnlPages"));
    pages_->setGeometry(5, 5, kPageWidth, kPageHeight);
    // A page for each format, in the table's order; what each holds is its format's.
    std::array<QWidget*, 4> page{};
    // A page's index is its codec's row in the table, which ViewTabSheet relies on. The controls
    // find their page by format instead, so reordering the table does not put them on the wrong
    // page. The table needs at least four rows, with Gif, Jpeg and Png among them.
    std::map<TavoUnitGraphics::tPictureFormat, QWidget*> pageOf;
    for (std::size_t i = 0; i < page.size(); ++i) {
        page[i] = new QWidget(pages_);
        pages_->addWidget(page[i]);
        pageOf[TavoUnitGraphics::WritableCodecs()[i]->format] = page[i];
    }

    const auto colourCheckBox = [](QWidget* parent, const char* name) {
        auto* box = new TTavoCheckBox(parent);
        box->setObjectName(QString::fromLatin1(name));
        box->setFont(PixelFont("Times New Roman", 16, true));
        SetTextColor(box, kBlue);
        box->setFontColorMove(kTeal);
        box->setFontStyleMove({.bold = true});
        return box;
    };

    // GIF
    chkGif_ = colourCheckBox(pageOf[TavoUnitGraphics::tPictureFormat::Gif], "chkGifColor");
    chkGif_->move(0, 15);

    // JPEG: "Low", the value and "High" over the caption and the scroll bar.
    QWidget* jpgTop = nullptr;
    QHBoxLayout* topRow =
        pageRow(pageOf[TavoUnitGraphics::tPictureFormat::Jpeg], QRect(0, 0, kPageWidth, 22), 0, &jpgTop);
    // An empty widget as wide as the quality caption below, set in Fill, so that "Low" begins
    // above the left end of the scroll bar.
    jpgSpacer_ = new QWidget(jpgTop);
    lblLow_ = new QLabel(jpgTop);
    lblLow_->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    lblValue_ = new QLabel(jpgTop);
    lblValue_->setObjectName(QStringLiteral("lblValue"));
    lblValue_->setAlignment(Qt::AlignCenter);
    lblValue_->setFont(PixelFont("Tahoma", 21, true));
    SetTextColor(lblValue_, kNavy);
    lblHigh_ = new QLabel(jpgTop);
    lblHigh_->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    topRow->addWidget(jpgSpacer_);
    topRow->addWidget(lblLow_);
    // The value takes all the width left between the two words, which keeps "High" at the right
    // edge.
    topRow->addWidget(lblValue_, 1);
    topRow->addWidget(lblHigh_);

    QWidget* jpgBottom = nullptr;
    QHBoxLayout* bottomRow =
        pageRow(pageOf[TavoUnitGraphics::tPictureFormat::Jpeg], QRect(0, 22, kPageWidth, 22), 0, &jpgBottom);
    lblQuality_ = new QLabel(jpgBottom);
    SetTextColor(lblQuality_, kMaroon);
    scbJpg_ = new QScrollBar(Qt::Horizontal, jpgBottom);
    scbJpg_->setObjectName(QStringLiteral("scbJpg"));
    scbJpg_->setRange(0, 100);
    scbJpg_->setSingleStep(1);
    scbJpg_->setPageStep(20);
    bottomRow->addWidget(lblQuality_);
    bottomRow->addWidget(scbJpg_, 1);
    connect(scbJpg_, &QScrollBar::valueChanged, this, &TfrmRImgPrm::scbJpgChange);

    // PNG: the level list beside its caption, the transparency switch below.
    QWidget* pngRow = nullptr;
    QHBoxLayout* levelRow =
        pageRow(pageOf[TavoUnitGraphics::tPictureFormat::Png], QRect(0, 0, kPageWidth, 24), 5, &pngRow);
    lblLevel_ = new QLabel(pngRow);
    lblLevel_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    SetTextColor(lblLevel_, kMaroon);
    cbLevel_ = new LevelList(pngRow);
    cbLevel_->setObjectName(QStringLiteral("cbLevel"));
    cbLevel_->setFixedWidth(90);
    levelRow->addWidget(lblLevel_);
    levelRow->addWidget(cbLevel_);
    levelRow->addStretch(1);
    chkPng_ = colourCheckBox(pageOf[TavoUnitGraphics::tPictureFormat::Png], "chkPngColor");
    chkPng_->move(0, 27);

    // The date row under its line.
    raisedLine(work, QRect(5, 5 + kPageHeight, kPageWidth, 2));
    auto* dateRow = new QWidget(work);
    dateRow->setGeometry(5, 7 + kPageHeight, kPageWidth, 22);
    chkOriginal_ = new TTavoCheckBox(dateRow);
    chkOriginal_->setObjectName(QStringLiteral("chkOriginal"));
    chkOriginal_->setFont(PixelFont("MS Sans Serif", 11));
    SetTextColor(chkOriginal_, kBlue);
    chkOriginal_->setFontColorMove(kTeal);
    chkOriginal_->setFontStyleMove({});
    chkOriginal_->move(0, 5);

    // The widgets that do nothing with a click of their own. The check boxes, the scroll bar and
    // the level list must stay out: the event filter swallows presses and releases, and they would
    // stop working.
    dragSurfaces_ = {this,      frame,       lblTitle_, work,       pages_,  page[0],   page[1],
                     page[2],   page[3],     jpgTop,    jpgSpacer_, lblLow_, lblValue_, lblHigh_,
                     jpgBottom, lblQuality_, pngRow,    lblLevel_,  dateRow};
    for (QWidget* w : dragSurfaces_) {
        w->installEventFilter(this);
        TavoUnit::SetSlotCursor(w, TavoCursor::crArrow3D);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{chkGif_, chkPng_, chkOriginal_, scbJpg_, cbLevel_})
        TavoUnit::SetSlotCursor(w, TavoCursor::crHand3D);
    // No control takes the keyboard either: the mouse and the wheel work them all.
    for (QWidget* w : findChildren<QWidget*>())
        w->setFocusPolicy(Qt::NoFocus);
}

TfrmRImgPrm::~TfrmRImgPrm() {
    if (dragging_) // closed in the middle of a drag: the move cursor goes with the window
        QApplication::restoreOverrideCursor();
}

// Sets every control from params and may be called again, for instance after a change of language.
// It has to run before Values is of use, as the level list is empty until then.
void TfrmRImgPrm::Fill(const tImageParams& params, const QString& moveHint) {
    for (QWidget* w : dragSurfaces_)
        TavoUnit::SetHint(w, moveHint);

    const auto caption = [](TTavoCheckBox* box, const QString& text, bool checked) {
        box->setChecked(checked);
        box->setToolTip(QString());
        box->setText(text);
        // No layout manages the check boxes, so their size is set by hand: the text's width plus
        // 20 pixels for the box and its gap.
        box->setFixedSize(TavoUnit::TextWidthOf(text, box->font()) + 20, box->sizeHint().height());
    };
    caption(chkGif_, Lang(TavoImageParameters::txtColorTransparency), params.GIF_Color);
    caption(chkPng_, Lang(TavoImageParameters::txtColorTransparency), params.PNG_Color);
    caption(chkOriginal_, Lang(TavoLanguage::txtOriginalDate), params.Original);

    lblLow_->setText(Lang(TavoImageParameters::txtLow));
    lblValue_->setText(QString::number(params.JPG_Quality));
    lblHigh_->setText(Lang(TavoImageParameters::txtHigh));
    const QString quality = Lang(TavoImageParameters::txtCompressionQuality) + QStringLiteral("  ");
    lblQuality_->setText(quality);
    // The width is fixed to the measured text, trailing blanks included, and must be set before
    // the spacer at the end copies it.
    lblQuality_->setFixedWidth(TavoUnit::TextWidthOf(quality, lblQuality_->font()));
    {
        const QSignalBlocker quiet(scbJpg_); // the value label already shows it
        scbJpg_->setValue(params.JPG_Quality);
    }
    lblLevel_->setText(Lang(TavoImageParameters::txtCompressionLevel));

    // Emptied first, so that a second call does not append another ten items. An item's index is
    // the PNG level itself: 0 for none, 1 to 8 as numbers, 9 for best.
    cbLevel_->clear();
    cbLevel_->addItem(Lang(TavoImageParameters::txtNone));
    for (int level = 1; level <= 8; ++level)
        cbLevel_->addItem(QString::number(level) + QString(6, QLatin1Char(' ')));
    cbLevel_->addItem(Lang(TavoImageParameters::txtBest));
    cbLevel_->setCurrentIndex(params.PNG_Level);
    jpgSpacer_->setFixedWidth(lblQuality_->width());
}

void TfrmRImgPrm::ViewTabSheet(std::uint8_t saveType) {
    const auto& table = TavoUnitGraphics::WritableCodecs();
    const auto row =
        std::find_if(table.begin(), table.end(), [saveType](const TavoUnitGraphics::tCodec* codec) {
            return codec->saveType == saveType;
        });
    // An unknown save type leaves the title and the page as they were.
    if (row == table.end())
        return;
    lblTitle_->setText(QString::fromLatin1((*row)->title));
    // The distance from the table's start is the page's index, as the constructor added the pages
    // in table order: the third row shows page 2.
    pages_->setCurrentIndex(int(row - table.begin()));
}

tImageParams TfrmRImgPrm::Values() const {
    tImageParams params;
    params.Original = chkOriginal_->isChecked();
    params.GIF_Color = chkGif_->isChecked();
    // The scroll bar's range of 0 to 100 keeps the value within a byte.
    params.JPG_Quality = std::uint8_t(scbJpg_->value());
    // currentIndex() is -1 when nothing is selected, which would turn into 255 as a byte; the
    // bound makes it level 0.
    params.PNG_Level = std::uint8_t(qBound(0, cbLevel_->currentIndex(), 9));
    params.PNG_Color = chkPng_->isChecked();
    return params;
}

void TfrmRImgPrm::scbJpgChange(int value) {
    lblValue_->setText(QString::number(value));
}

// Serves all the drag surfaces. The button is not looked at, so any of them starts a drag and the
// first release ends it.
bool TfrmRImgPrm::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        FormMouseDown(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        // Consumed, so the press does not travel on to the parent, itself a drag surface, and
        // start the drag twice.
        return true;
    case QEvent::MouseMove:
        if (dragging_)
            FormMouseMove(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        // A move is passed on, and the parent's filter may see it again; that does no harm, as the
        // same global point gives the same window position.
        break;
    case QEvent::MouseButtonRelease:
        FormMouseUp();
        return true;
    default:
        break;
    }
    return TavoFramelessDialog::eventFilter(watched, event);
}

void TfrmRImgPrm::FormMouseDown(const QPoint& global) {
    if (dragging_) // a second button during a drag changes nothing
        return;
    // When the compositor takes over, dragging_ stays false, so the moves and the release that may
    // still arrive here do nothing and no override cursor is set.
    if (TavoUnit::StartCompositorMove(*this))
        return; // the compositor moves it, and places it where it ends
    if (auto* cursors = TavoCursor::CursorSlots::instance())
        QApplication::setOverrideCursor(cursors->cursor(TavoCursor::crMove3D));
    else
        QApplication::setOverrideCursor(Qt::SizeAllCursor);
    // True exactly as long as this window's override cursor is in force. The cursor belongs to the
    // whole application, so each setOverrideCursor needs one restore, made in FormMouseUp or in
    // the destructor.
    dragging_ = true;
    dragStart_ = global;
    dragWindowStart_ = pos();
}

void TfrmRImgPrm::FormMouseMove(const QPoint& global) {
    // Reckoned from the start of the drag, not from the last move, so no error adds up. A window
    // at (100, 100) pressed at (150, 120) and dragged to (170, 125) goes to (120, 105). Global
    // points are needed, since local ones would shift along with the window.
    move(dragWindowStart_ + (global - dragStart_));
}

void TfrmRImgPrm::FormMouseUp() {
    // Also reached by releases without a drag of our own, where restoring would take away a cursor
    // set by someone else.
    if (!dragging_)
        return;
    dragging_ = false;
    QApplication::restoreOverrideCursor(); // back to the controls' own: the panels show the arrow
    // The window follows the pointer freely during the drag; its place is checked once, where it
    // is let go.
    ClampToWorkArea();
}
