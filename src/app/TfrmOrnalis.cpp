#include "app/TfrmOrnalis.h"

#include "app/BorderCommand.h"
#include "app/ExceptClass.h"
#include "app/MainMenus.h"
#include "app/OpenCommand.h"
#include "app/PreviewZoom.h"
#include "app/SaveCommand.h"
#include "app/StatusLine.h"
#include "app/TitleCommands.h"
#include "common/ErrorLogService.h"
#include "common/OneLine.h"
#include "common/TavoType.h"
#include "common/WindowPlacement.h"
#include "controls/MenuImages.h"
#include "controls/TavoCaptionBar.h"
#include "controls/TavoCursorSlots.h"
#include "controls/TavoHoverControls.h"
#include "controls/WindowHelpers.h"
#include "dialogs/TfrmAbout.h"
#include "dialogs/TfrmFileProperties.h"
#include "dialogs/TfrmRWarn.h"
#include "dialogs/TfrmTavoMsg.h"
#include "picture/document/TitleDocument.h"
#include "picture/ui/TPreviewPanel.h"
#include "settings/TavoLanguage.h"
#include "settings/TavoMessagesTexts.h"
#include "settings/uDataTexts.h"
#include "title/TextMeasure.h"
#include "title/ui/TColorChooserDialog.h"
#include "title/ui/TFontDialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolTip>
#include <QTranslator>
#include <QVBoxLayout>
#include <QWindow>

#include <utility>

namespace {

constexpr int kDesignWidth = 666;
constexpr int kDesignHeight = 444;
constexpr int kMinWidth = 432;
constexpr int kMinHeight = 191;
constexpr int kResizeMargin = 4;
constexpr int kPreviewMargin = 2; // the preview panel's two bevels round the border panel
constexpr int kCloseWarning = 0;  // the warning's kind for closing
// What the About window names.
const QString kVersion = QStringLiteral("3.1");
const QString kYears = QStringLiteral("2010-2012");

using TavoUnit::PixelFont;
using TavoUnit::SetSlotCursor;
using TavoUnit::SetTextColor;

QFrame* raisedLine(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Raised);
    line->setFixedHeight(1);
    return line;
}

// The big shadowed cyan text of the "please wait" page and of the empty viewer.
TRxLabel* bigLabel(QWidget* parent, const char* name, const QFont& font) {
    auto* label = new TRxLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignCenter);
    label->setFont(font);
    SetTextColor(label, QColor(0, 255, 255));
    label->setShadowColor(0x800000);
    label->setShadowSize(2);
    label->setShadowPos(TRxLabel::ShadowPos::UpperRight);
    // It fills its panel and shows what fits there: its text never sets the window's size.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    return label;
}

// The preview panel: a raised outer and a lowered inner bevel of one pixel each.
class TPreviewFrame : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        TavoUnit::DrawBevel(p, rect(), true, palette());
        TavoUnit::DrawBevel(p, rect().adjusted(1, 1, -1, -1), false, palette());
    }
};

const tLangText* workModeMessage(tWorkMode mode) {
    switch (mode) {
    case tWorkMode::Loading:
        return &TavoLanguage::txtLoading;
    case tWorkMode::Saving:
        return &TavoLanguage::txtSaving;
    case tWorkMode::Forming:
        return &TavoLanguage::txtFormation;
    case tWorkMode::Closing:
        return &TavoLanguage::txtFinalization;
    default:
        return nullptr;
    }
}

} // namespace

TfrmOrnalis::TfrmOrnalis(tProgramContext& context, QWidget* parent) : QWidget(parent), context_(context) {
    setObjectName(QStringLiteral("frmOrnalis"));
    // From now on F1, a double click on any caption bar, "About..." and Help > About open it.
    TavoType::AboutProc = [this] {
        RunGuarded(errorLog(), [this] { TavoAbout::ShowAboutWindow(kVersion, kYears, context_.messages); });
    };
    FormCreate();
}

TfrmOrnalis::~TfrmOrnalis() {
    TavoType::AboutProc = nullptr; // it speaks through this window's services
}

ErrorLogService& TfrmOrnalis::errorLog() const {
    return context_.logger;
}

QAction* TfrmOrnalis::action(const char* name) const {
    return menus_->action(name);
}

const QString& TfrmOrnalis::sourcePath() const {
    return document_->sourcePath();
}

void TfrmOrnalis::FormCreate() {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // The hint hook: every tooltip in Times New Roman 10 pt, navy on aqua. Drawn without
    // smoothing, as the platform it comes from draws it at that size: smoothed, the serif face's
    // Cyrillic at 13 pixels reads as a sans, and which tips were smoothed depended on the window.
    QFont tipFont(QStringLiteral("Times New Roman"));
    tipFont.setPointSize(10);
    tipFont.setStyleStrategy(QFont::NoAntialias);
    QToolTip::setFont(tipFont);
    QPalette tips = QToolTip::palette();
    tips.setColor(QPalette::ToolTipBase, QColor(0, 255, 255));
    tips.setColor(QPalette::ToolTipText, QColor(0, 0, 128));
    QToolTip::setPalette(tips);
    QApplication::setApplicationDisplayName(TavoType::ProgramName);

    setFont(PixelFont("MS Sans Serif", 11));
    QSize size(kDesignWidth, kDesignHeight), minimum(kMinWidth, kMinHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // A scaled desktop may leave fewer pixels than the window is made for.
        const QRect area = screen->availableGeometry();
        size = TavoUnit::FitToWorkArea(area, size);
        minimum = TavoUnit::FitToWorkArea(area, minimum);
        move(TavoUnit::PlaceOnWorkArea(area, size.width(), size.height(), 0, 0));
    }
    resize(size);
    setMinimumSize(minimum);

    document_ = new tTitleDocument(context_.settings.Title, this); // the settings file's look to start with
    menus_ = new tMainMenus(*this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);
    captionBar_ = new TavoCaptionBar(this);
    captionBar_->setIcon(QApplication::windowIcon());
    captionBar_->setCaptionFont(PixelFont("Trebuchet MS", 13, true), Qt::white);
    captionBar_->setButtons(true, true, true);
    TavoUnit::tSystemMenu application;
    TavoUnit::TrimMainSystemMenu(captionBar_->systemMenu(), application, true, TavoUnit::kAboutCommand);
    layout->addWidget(captionBar_);
    layout->addWidget(menus_->menuBar());
    layout->addWidget(raisedLine(this));

    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("pageHolder"));
    pnlMessages_ = new QWidget(pages_);
    pnlMessages_->setObjectName(QStringLiteral("pnlMessages"));
    lblMessages_ = bigLabel(pnlMessages_, "lblMessages", PixelFont("Tahoma", 64, true));
    auto* messagesLayout = new QVBoxLayout(pnlMessages_);
    messagesLayout->addWidget(lblMessages_);
    pages_->addWidget(pnlMessages_);
    pages_->addWidget(createViewer());
    layout->addWidget(pages_, 1);
    createStatusLine();
    zoom_ = new tPreviewZoom(*this, *scroll_, *pnlPreview_, *pnlBorder_, kPreviewMargin, *statusLine_,
                             *document_);
    // After the panel and the zoom took the new layout: the scroll box follows the panel's size.
    connect(document_, &tTitleDocument::layoutChanged, zoom_, &tPreviewZoom::followPanel);

    colors_ = std::make_unique<tColorChooserDialog>(context_.settings.Title.Background);
    open_ = new tOpenCommand(*this, *document_, context_, this);
    save_ = new tSaveCommand(*this, *document_, context_, this);
    title_ = new tTitleCommands(*this, *document_, context_, *menus_, std::make_unique<tFontDialogChooser>(),
                                this);
    border_ = new tBorderCommand(*this, *document_, context_, this);
    connectCommands();
    InitMainWindow();
}

QWidget* TfrmOrnalis::createViewer() {
    pnlViewer_ = new QWidget(pages_);
    pnlViewer_->setObjectName(QStringLiteral("pnlViewer"));
    auto* viewerLayout = new QVBoxLayout(pnlViewer_);
    viewerLayout->setContentsMargins(0, 0, 0, 0);
    viewerLayout->setSpacing(0);
    menus_->toolbar()->setParent(pnlViewer_);
    viewerLayout->addWidget(menus_->toolbar());
    viewerLayout->addWidget(raisedLine(pnlViewer_));

    auto* area = new QStackedWidget(pnlViewer_);
    lblViewer_ = bigLabel(area, "lblViewer", PixelFont("Times New Roman", 64, true, true));
    lblViewer_->setWordWrap(true);
    lblViewer_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored); // wrapping asked for a height

    pnlGeneralPanel_ = new QWidget(area);
    pnlGeneralPanel_->setObjectName(QStringLiteral("pnlGeneralPanel"));
    auto* general = new QVBoxLayout(pnlGeneralPanel_);
    general->setContentsMargins(5, 5, 5, 5);
    scroll_ = new QScrollArea(pnlGeneralPanel_);
    scroll_->setObjectName(QStringLiteral("ScrollBox"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->horizontalScrollBar()->setSingleStep(256);
    scroll_->verticalScrollBar()->setSingleStep(256);
    // The preview panel with its bevels and, 2 pixels in, the border panel.
    pnlPreview_ = new TPreviewFrame;
    pnlPreview_->setObjectName(QStringLiteral("pnlPreview"));
    pnlBorder_ = new TPreviewPanel(*document_, pnlPreview_);
    pnlBorder_->move(kPreviewMargin, kPreviewMargin);
    scroll_->setWidget(pnlPreview_);
    scroll_->setWidgetResizable(false);
    general->addWidget(scroll_, 1);

    auto* titleRow = new QWidget(pnlGeneralPanel_);
    titleRow->setFixedHeight(29);
    auto* row = new QHBoxLayout(titleRow);
    row->setContentsMargins(0, 4, 0, 1);
    lblText_ = new QLabel(titleRow);
    lblText_->setObjectName(QStringLiteral("lblText"));
    lblText_->setFont(PixelFont("MS Sans Serif", 11));
    SetTextColor(lblText_, QColor(128, 0, 0));
    edText_ = new QLineEdit(titleRow);
    edText_->setObjectName(QStringLiteral("edText"));
    edText_->setFont(PixelFont("MS Sans Serif", 13));
    edText_->setFixedHeight(24);
    QPalette white = edText_->palette();
    white.setColor(QPalette::Base, Qt::white);
    white.setColor(QPalette::Text, QColor(0, 0, 255));
    edText_->setPalette(white);
    row->addWidget(lblText_);
    row->addWidget(edText_, 1);
    connect(edText_, &QLineEdit::textEdited, this, &TfrmOrnalis::EditChange);
    connect(edText_, &QLineEdit::textChanged, this, [this] {
        if (!edText_->isModified())
            EditChange(); // set by the program, as the prompt is
    });
    edText_->setMouseTracking(true);
    edText_->installEventFilter(this);
    lblText_->installEventFilter(this);
    setAcceptDrops(true);
    general->addWidget(titleRow);
    area->addWidget(lblViewer_);
    area->addWidget(pnlGeneralPanel_);
    viewerLayout->addWidget(area, 1);
    return pnlViewer_;
}

void TfrmOrnalis::createStatusLine() {
    statusLine_ = new TStatusLine(*document_, this);
    layout()->addWidget(statusLine_);
}

void TfrmOrnalis::connectCommands() {
    ErrorLogService& log = errorLog();
    // Every entry catches: no error leaves a command through Qt's signal machinery.
    const auto guarded = [this, &log](auto signal, auto body) {
        connect(menus_, signal, this, [&log, body] { RunGuarded(log, body); });
    };
    guarded(&tMainMenus::openClicked, [this] { OpenClick(); });
    guarded(&tMainMenus::saveClicked, [this] { SaveClick(); });
    guarded(&tMainMenus::propertiesClicked, [this] { mnPropertiesClick(); });
    guarded(&tMainMenus::showWarningsClicked, [this] { mnShowClick(); });
    guarded(&tMainMenus::aboutClicked, [] { TavoType::CallAboutProc(); });
    guarded(&tMainMenus::borderClicked, [this] { border_->btnEdgeClick(); });
    connect(menus_, &tMainMenus::exitClicked, this, &QWidget::close);
    connect(menus_, &tMainMenus::languageClicked, this,
            [this, &log](int tag) { RunGuarded(log, [this, tag] { LanguageClick(tag); }); });
}

void TfrmOrnalis::InitMainWindow() {
    // The first start creates the settings file. A refused write is reported, and set-up goes on.
    if (!context_.settingsFile.existedAtStart())
        RunGuarded(context_.logger, [this] { context_.settingsFile.SaveLanguageSetting(context_.settings); });
    context_.settingsFile.LoadImageParams(context_.settings);
    document_->setModified(false);

    action("mnLanguage")->setVisible(TavoLanguage::codePageClass() != 2);
    ShowWarningsMark();

    SetSlotCursor(this, TavoCursor::crArrow3D);
    SetSlotCursor(lblViewer_, TavoCursor::crWait3D);
    SetSlotCursor(pnlGeneralPanel_, TavoCursor::crArrow3D);
    SetSlotCursor(lblText_, TavoCursor::crHand3D);
    SetPictureLoaded(false);
    ApplyLanguage();
}

void TfrmOrnalis::ShowWarningsMark() {
    action("mnShow")->setIcon(TavoControls::MenuImage(context_.settings.Show ? 10 : 37));
}

void TfrmOrnalis::ApplyLanguage() {
    const bool russian = context_.settings.Language;
    TavoLanguage::setLanguageIndex(russian ? 1 : 0);
    captionBar_->setCaption(Lang(uData::txtProgramTitle));
    useQtTexts(russian);
    menus_->retranslate(russian);
    save_->retranslate();

    if (titleIsPrompt_)
        edText_->setText(Lang(uData::txtTitlePrompt));
    statusLine_->retranslate();
    if (const tLangText* message = workModeMessage(workMode_))
        lblMessages_->setText(Lang(*message));
    lblViewer_->setText(Lang(TavoLanguage::txtSelectSource));
    lblText_->setText(Lang(uData::txtText) + QStringLiteral(": "));
    TavoUnit::SetHint(lblText_, Lang(uData::txtSelectTextHint));
}

void TfrmOrnalis::useQtTexts(bool russian) {
    // The file, font and colour dialogs are Qt's own: they speak the program's language too.
    if (qtTexts_) {
        QCoreApplication::removeTranslator(qtTexts_.get());
        qtTexts_.reset();
    }
    if (!russian)
        return;
    auto texts = std::make_unique<QTranslator>();
    if (texts->load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(texts.get());
        qtTexts_ = std::move(texts);
    }
}

void TfrmOrnalis::LanguageClick(int tag) {
    titleIsPrompt_ = edText_->text() == Lang(uData::txtTitlePrompt);
    TavoLanguage::setLanguageIndex(std::uint8_t(tag));
    if (context_.settings.Language != (tag == 1)) {
        context_.settings.Language = tag == 1;
        context_.settingsFile.SaveLanguageSetting(context_.settings);
        ApplyLanguage();
    }
}

void TfrmOrnalis::mnShowClick() {
    context_.settings.Show = !context_.settings.Show;
    ShowWarningsMark();
    context_.settingsFile.SaveShowSetting(context_.settings);
}

void TfrmOrnalis::mnPropertiesClick() {
    TavoUnit::ShowFileProperties(context_.messages, sourcePath());
}

bool TfrmOrnalis::RefuseWhenBusy() {
    if (!Busy())
        return false;
    context_.messages.ShowMsgBox(Lang(TavoLanguage::txtProgramInProcess) + QLatin1Char('\r') +
                                     Lang(TavoLanguage::txtRequestIgnored),
                                 tMsgKind::Information);
    return true;
}

void TfrmOrnalis::OpenClick(const QString& givenFile) {
    open_->OpenClick(givenFile);
}

void TfrmOrnalis::OpenHandedFile(const QString& path) {
    open_->OpenClick(path, tOpenCommand::tUnreadable::LoadFailed);
}

void TfrmOrnalis::SaveClick() {
    save_->SaveClick();
}

void TfrmOrnalis::SetPictureLoaded(bool value) {
    pictureLoaded_ = value;
    // The centre the title is scrolled to for this picture: the holder's middle less half the
    // title field's text (the prompt, when a picture has just been opened).
    if (value)
        centerScroll_ = (document_->layout().canvas.width() + 2 * kPreviewMargin -
                         TavoUnit::TextWidthOf(edText_->text(), document_->font())) /
                        2; // at the natural size, whatever the view's scale
    menus_->setPictureLoaded(value);
    pnlGeneralPanel_->setVisible(value);
    if (auto* area = qobject_cast<QStackedWidget*>(pnlGeneralPanel_->parentWidget()))
        area->setCurrentWidget(value ? pnlGeneralPanel_ : static_cast<QWidget*>(lblViewer_));
}

void TfrmOrnalis::SetWorkMode(tWorkMode mode) {
    workMode_ = mode;
    if (const tLangText* message = workModeMessage(mode)) {
        if (!workModeHold_)
            workModeHold_.emplace(busy_);
        // The labels take their panels' cursors: the hourglass shows over the whole window.
        for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(pages_), pnlMessages_,
                           static_cast<QWidget*>(statusLine_)})
            SetSlotCursor(w, TavoCursor::crWait3D);
        lblMessages_->setText(Lang(*message));
        pages_->setCurrentWidget(pnlMessages_);
    } else {
        workModeHold_.reset();
        if (mode == tWorkMode::Ready) {
            for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(pages_), pnlViewer_,
                               static_cast<QWidget*>(statusLine_)})
                SetSlotCursor(w, TavoCursor::crArrow3D);
            pages_->setCurrentWidget(pnlViewer_);
        }
    }
    if (mainWindowActivated_)
        QCoreApplication::processEvents();
}

void TfrmOrnalis::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (workMode_ == tWorkMode::None)
        SetWorkMode(tWorkMode::Ready);
    // A desktop without a window manager never activates the window: ask for it, and count the
    // first showing as the first activation if nothing else comes.
    QTimer::singleShot(0, this, [this] {
        if (!mainWindowActivated_)
            activateWindow();
    });
    QTimer::singleShot(300, this, [this] {
        if (!mainWindowActivated_ && isVisible())
            FormActivate();
    });
}

bool TfrmOrnalis::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate && !mainWindowActivated_)
        FormActivate();
    return QWidget::event(event);
}

void TfrmOrnalis::FormActivate() {
    mainWindowActivated_ = true;
    if (firstActivation_)
        std::exchange(firstActivation_, nullptr)();
    FormResize();
    // The caption in the stored language only on a Cyrillic system.
    captionBar_->setCaption(uData::txtProgramTitle.text(
        TavoLanguage::codePageClass() == 1 && context_.settings.Language ? 1 : 0));
    QCoreApplication::processEvents();
    // A file named on the command line opens at once; otherwise, from the second start on, the
    // open dialog appears by itself.
    if (!startFile_.isEmpty())
        QTimer::singleShot(0, this, [this] { RunGuarded(errorLog(), [this] { OpenClick(startFile_); }); });
    else if (context_.settingsFile.existedAtStart())
        QTimer::singleShot(0, this, [this] { RunGuarded(errorLog(), [this] { OpenClick(); }); });
}

void TfrmOrnalis::FormResize() {
    if (statusLine_)
        statusLine_->showPath();
}

void TfrmOrnalis::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FormResize();
}

void TfrmOrnalis::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        if (context_.messages.ShowMsgBox(Lang(TavoMessages::txtConfirmExit), tMsgKind::ConfirmExit))
            close();
        return;
    }
    if (event->key() == Qt::Key_F1) {
        TavoType::CallAboutProc();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TfrmOrnalis::mousePressEvent(QMouseEvent* event) {
    // The frameless window still resizes from its edges.
    Qt::Edges edges;
    const QPoint p = event->position().toPoint();
    if (p.x() < kResizeMargin)
        edges |= Qt::LeftEdge;
    if (p.x() >= width() - kResizeMargin)
        edges |= Qt::RightEdge;
    if (p.y() < kResizeMargin)
        edges |= Qt::TopEdge;
    if (p.y() >= height() - kResizeMargin)
        edges |= Qt::BottomEdge;
    if (edges && windowHandle())
        windowHandle()->startSystemResize(edges);
    QWidget::mousePressEvent(event);
}

bool TfrmOrnalis::FormCloseQuery() {
    if (Busy()) {
        context_.messages.ShowMsgBox(Lang(TavoMessages::txtAbortIgnored), tMsgKind::AbortIgnored);
        return false;
    }
    return AskBeforeClosing();
}

bool TfrmOrnalis::AgreeToEndSession() {
    return Busy() || AskBeforeClosing(); // work under way ends before the program does
}

bool TfrmOrnalis::AskBeforeClosing() {
    bool asked = false;
    const bool agreed = AskToDiscardChanges(kCloseWarning, asked);
    if (asked) // closing writes the switch only after the warning (Open writes it every time)
        context_.settingsFile.SaveShowSetting(context_.settings);
    return agreed;
}

bool TfrmOrnalis::AskToDiscardChanges(int warningKind, bool& asked) {
    asked = document_->modified() && context_.settings.Show;
    const bool agreed = !asked || context_.messages.ShowWarning(warningKind);
    ShowWarningsMark(); // the warning's switch may have turned the warnings off
    return agreed;
}

void TfrmOrnalis::FormClose() {
    SetWorkMode(tWorkMode::Closing);
    document_->emptyPicture(); // the preview's picture goes before the fade
    // The window fades out over half a second.
    QPropertyAnimation fade(this, "windowOpacity");
    fade.setDuration(500);
    fade.setStartValue(1.0);
    fade.setEndValue(0.0);
    QEventLoop wait;
    connect(&fade, &QPropertyAnimation::finished, &wait, &QEventLoop::quit);
    fade.start();
    wait.exec();
}

void TfrmOrnalis::closeEvent(QCloseEvent* event) {
    if (closing_) {
        event->accept();
        return;
    }
    bool agreed = false;
    RunGuarded(errorLog(), [&] { agreed = FormCloseQuery(); });
    if (!agreed) {
        event->ignore();
        return;
    }
    closing_ = true;
    FormClose();
    event->accept();
}

void TfrmOrnalis::ShowTitlePrompt() {
    edText_->setText(Lang(uData::txtTitlePrompt));
}

void TfrmOrnalis::FocusTitle() {
    edText_->selectAll();
    edText_->setFocus();
}

void TfrmOrnalis::RevealTitle(bool sideways, bool upOrDown) {
    // A shown picture area has its scroll ranges only once its layout has run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const tTitleSettings& look = document_->look();
    if (sideways) {
        QScrollBar* bar = scroll_->horizontalScrollBar();
        const int alignment = look.Alignment & 0xFF; // the alignment counts by its low byte
        const int centre = qRound(centerScroll_ * pnlBorder_->scale()); // in the panel's scale
        bar->setValue(alignment == 0 ? 0 : alignment == 1 ? bar->maximum() : qMax(0, centre));
    }
    if (upOrDown) {
        QScrollBar* bar = scroll_->verticalScrollBar();
        bar->setValue(look.Location == 0 ? 0 : bar->maximum());
    }
}

void TfrmOrnalis::setColorChooser(std::unique_ptr<tColorChooser> colors) {
    colors_ = std::move(colors);
}

bool TfrmOrnalis::Modified() const {
    return document_->modified();
}

void TfrmOrnalis::setModified(bool value) {
    document_->setModified(value);
}

void TfrmOrnalis::EditChange() {
    document_->setTitle(edText_->text());
}

void TfrmOrnalis::EditMouseMove() {
    const QString text = edText_->text();
    edText_->setToolTip(TavoUnit::TextWidthOf(text, edText_->font()) + 7 > edText_->width()
                            ? TavoUnit::HintText(QLatin1Char(' ') + text + QStringLiteral(" |"))
                            : QString());
}

bool TfrmOrnalis::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edText_ && event->type() == QEvent::MouseMove)
        EditMouseMove();
    if (watched == lblText_ && event->type() == QEvent::MouseButtonRelease)
        title_->lblTextClick();
    return QWidget::eventFilter(watched, event);
}

void TfrmOrnalis::dragEnterEvent(QDragEnterEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() == 1 && urls.first().isLocalFile())
        event->acceptProposedAction();
}

void TfrmOrnalis::dropEvent(QDropEvent* event) {
    const QString path = event->mimeData()->urls().value(0).toLocalFile();
    event->acceptProposedAction();
    // Through the same steps as Open, after the drop has finished.
    QTimer::singleShot(0, this, [this, path] { RunGuarded(errorLog(), [this, path] { OpenClick(path); }); });
}
