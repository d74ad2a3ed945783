/*
 * Runs the main window, in which a picture is opened, given a title with a live preview, and
 * saved. FormCreate builds the widgets without texts; ApplyLanguage fills them in, reaching menu
 * entries by object name. OpenClick loads a picture into pnlBorder_ and lays it out through
 * UpdatePreview, typed text reaches the same panel through EditChange, and SaveClick writes that
 * panel's composition. SetWorkMode swaps the message page and the viewer and sets busy_, which
 * opening, saving, the title menu and closing check first. modified_ decides whether opening or
 * closing may ask about unsaved work.
 */
#include "app/uOrnalis.h"

#include "app/tExceptClass.h"
#include "common/CodePage.h"
#include "common/FileDate.h"
#include "common/MessageService.h"
#include "common/Shell.h"
#include "common/TavoType.h"
#include "common/WindowPlacement.h"
#include "controls/MenuImages.h"
#include "controls/TavoCaptionBar.h"
#include "controls/TavoCursorSlots.h"
#include "controls/TavoHoverControls.h"
#include "controls/WindowHelpers.h"
#include "dialogs/TfrmFileProperties.h"
#include "dialogs/TfrmRWarn.h"
#include "dialogs/TfrmTavoMsg.h"
#include "picture/FileTypesByName.h"
#include "picture/PictureErrors.h"
#include "picture/PicturePreview.h"
#include "picture/PictureSource.h"
#include "picture/SavePicture.h"
#include "picture/TPreviewPanel.h"
#include "picture/TSavePictureDialog.h"
#include "picture/TavoImageParameters.h"
#include "settings/TavoLanguage.h"
#include "settings/uDataTexts.h"
#include "title/StandardColors.h"
#include "title/TextMeasure.h"
#include "title/TitleLayout.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPropertyAnimation>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSizeGrip>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QTranslator>
#include <QVBoxLayout>
#include <QWindow>

using TavoLanguage::txtAbout;
using TavoLanguage::txtEnglish;
using TavoLanguage::txtExit;
using TavoLanguage::txtFile;
using TavoLanguage::txtHelp;
using TavoLanguage::txtLanguage;
using TavoLanguage::txtOpen;
using TavoLanguage::txtProperties;
using TavoLanguage::txtRussian;
using TavoLanguage::txtSave;
using TavoLanguage::txtShowWarnings;

namespace {

// The starting size and the smallest size, in pixels; kResizeMargin is the width of the strip
// along each side in which mousePressEvent starts a resize.
constexpr int kDesignWidth = 666;
constexpr int kDesignHeight = 444;
constexpr int kMinWidth = 432;
constexpr int kMinHeight = 191;
constexpr int kResizeMargin = 4;

using TavoControls::MenuImage;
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

// The toolbar buttons: name, caption, hint, image, colour; English widths, Russian widths.
struct ToolButton {
    // Gets _E or _R added for the button's object name, as in btnOpen_E, so the two toolbar pages
    // never share a name.
    const char* name;
    // Holds both languages: text(0) goes to the English page and text(1) to the Russian one, and
    // the same holds for hint.
    const tLangText* caption;
    const tLangText* hint;
    int image;
    QColor color;
    int widthEnglish, widthRussian;
};

// The order matters, because other methods use the indices: clicks are connected by index,
// btnTextClick takes entry 2, and entries from 2 on are hidden while no picture is loaded. A
// button inserted before btnText would shift all of these.
const ToolButton kToolButtons[5] = {
    {"btnExit", &TavoLanguage::txtExit, &TavoLanguage::txtExitHint, 0, QColor(255, 0, 0), 58, 68},
    {"btnOpen", &TavoLanguage::txtOpen, &TavoLanguage::txtOpenHint, 4, QColor(0, 0, 255), 68, 88},
    {"btnText", &uData::txtText, &uData::txtTextHint, 18, QColor(128, 0, 128), 58, 68},
    {"btnEdge", &uData::txtBorder, &uData::txtBorderHint, 9, QColor(128, 128, 0), 68, 78},
    {"btnSave", &TavoLanguage::txtSave, &TavoLanguage::txtSaveHint, 5, QColor(0, 0, 128), 68, 98},
};

} // namespace

// The context is kept by reference, so it must outlive the window; FormCreate already reads its
// settings during construction.
TfrmOrnalis::TfrmOrnalis(tProgramContext& context, QWidget* parent) : QWidget(parent), context_(context) {
    setObjectName(QStringLiteral("frmOrnalis"));
    FormCreate();
}

// Defined here, where the headers above make the types owned by the unique_ptr members complete.
TfrmOrnalis::~TfrmOrnalis() = default;

// Searches the window's whole object tree, so entries of submenus are found too. The result is
// null for an unknown name, and callers use it unchecked: a renamed entry must be renamed in each
// action(...) call as well.
QAction* TfrmOrnalis::action(const char* name) const {
    return findChild<QAction*>(QString::fromLatin1(name));
}

QLabel* TfrmOrnalis::lblMessages() const {
    return lblMessages_;
}

// Builds the window from top to bottom: caption bar, menu, pages, status line. The order is
// needed, since the helpers use what was made before them and InitMainWindow, called last, expects
// every widget and action to exist.
void TfrmOrnalis::FormCreate() {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // The hint hook: every tooltip in Times New Roman 10 pt, navy on aqua.
    QFont tipFont(QStringLiteral("Times New Roman"));
    tipFont.setPointSize(10);
    QToolTip::setFont(tipFont);
    QPalette tips = QToolTip::palette();
    tips.setColor(QPalette::ToolTipBase, QColor(0, 255, 255));
    tips.setColor(QPalette::ToolTipText, QColor(0, 0, 128));
    QToolTip::setPalette(tips);
    QApplication::setApplicationDisplayName(TavoType::ProgramName);

    setFont(PixelFont("MS Sans Serif", 11));
    resize(kDesignWidth, kDesignHeight);
    // Without a primary screen the move is skipped and the window system chooses the position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(TavoUnit::PlaceOnWorkArea(screen->availableGeometry(), kDesignWidth, kDesignHeight, 0, 0));
    setMinimumSize(kMinWidth, kMinHeight);

    // Installed on the window itself; createStatusLine finds it again through layout(), so it has
    // to exist before that call.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);
    captionBar_ = new TavoCaptionBar(this);
    captionBar_->setIcon(QApplication::windowIcon());
    captionBar_->setCaptionFont(PixelFont("Trebuchet MS", 13, true), Qt::white);
    TavoUnit::tSystemMenu application;
    TavoUnit::TrimMainSystemMenu(captionBar_->systemMenu(), application, true, TavoUnit::kAboutCommand);
    layout->addWidget(captionBar_);

    createMenus();
    layout->addWidget(menuBar_);
    layout->addWidget(raisedLine(this));

    // Two pages fill the space under the menu: pnlMessages_ with a large message during work, and
    // pnlViewer_ with toolbar and picture. SetWorkMode chooses between them.
    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("pageHolder"));
    pnlMessages_ = new QWidget(pages_);
    pnlMessages_->setObjectName(QStringLiteral("pnlMessages"));
    lblMessages_ = new TRxLabel(pnlMessages_);
    lblMessages_->setObjectName(QStringLiteral("lblMessages"));
    lblMessages_->setAlignment(Qt::AlignCenter);
    lblMessages_->setFont(PixelFont("Tahoma", 64, true));
    SetTextColor(lblMessages_, QColor(0, 255, 255));
    lblMessages_->setShadowColor(0x800000);
    lblMessages_->setShadowSize(2);
    lblMessages_->setShadowPos(TRxLabel::ShadowPos::UpperRight);
    lblMessages_->setCursor(Qt::ArrowCursor);
    auto* messagesLayout = new QVBoxLayout(pnlMessages_);
    messagesLayout->addWidget(lblMessages_);

    pnlViewer_ = new QWidget(pages_);
    pnlViewer_->setObjectName(QStringLiteral("pnlViewer"));
    // Must be set before createToolbar, which adds the toolbar through viewer->layout() and
    // thereby gets the top place.
    auto* viewerLayout = new QVBoxLayout(pnlViewer_);
    viewerLayout->setContentsMargins(0, 0, 0, 0);
    viewerLayout->setSpacing(0);
    createToolbar(pnlViewer_);
    viewerLayout->addWidget(raisedLine(pnlViewer_));

    // A second stack inside the viewer: the "select a source" text while no picture is loaded, the
    // preview and title row afterwards. SetPictureLoaded reaches it as the parent of
    // pnlGeneralPanel_.
    auto* area = new QStackedWidget(pnlViewer_);
    lblViewer_ = new TRxLabel(area);
    lblViewer_->setObjectName(QStringLiteral("lblViewer"));
    lblViewer_->setAlignment(Qt::AlignCenter);
    lblViewer_->setWordWrap(true);
    lblViewer_->setFont(PixelFont("Times New Roman", 64, true, true));
    SetTextColor(lblViewer_, QColor(0, 255, 255));
    lblViewer_->setShadowColor(0x800000);
    lblViewer_->setShadowSize(2);
    lblViewer_->setShadowPos(TRxLabel::ShadowPos::UpperRight);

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
    auto* preview = new QFrame;
    preview->setObjectName(QStringLiteral("pnlPreview"));
    preview->setFrameShape(QFrame::Panel);
    preview->setFrameShadow(QFrame::Raised);
    preview->setLineWidth(1);
    pnlPreview_ = preview;
    pnlBorder_ = new TPreviewPanel(pnlPreview_);
    // This offset of 2 and the 4 pixels added in UpdatePreview belong together: a border panel of
    // 640x480 gets a preview panel of 644x484, which leaves 2 pixels on each side for the bevel.
    pnlBorder_->move(2, 2);
    scroll_->setWidget(pnlPreview_);
    // The panel keeps the size UpdatePreview gives it; a resizable widget would be stretched to
    // the viewport and the scroll ranges would no longer follow the picture.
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
    SetTextColor(edText_, QColor(0, 0, 255));
    // Sets the field's colours explicitly, so a dark desktop palette does not put blue text on a
    // dark ground.
    QPalette white = edText_->palette();
    white.setColor(QPalette::Base, Qt::white);
    white.setColor(QPalette::Text, QColor(0, 0, 255));
    edText_->setPalette(white);
    row->addWidget(lblText_);
    row->addWidget(edText_, 1);
    connect(edText_, &QLineEdit::textEdited, this, &TfrmOrnalis::EditChange);
    // QLineEdit clears its modified flag in setText and sets it when the user types. Typing is
    // therefore handled by textEdited alone, and a programmatic change by this lambda alone, so
    // EditChange runs once for either.
    connect(edText_, &QLineEdit::textChanged, this, [this] {
        if (!edText_->isModified())
            EditChange(); // set by the program, as the prompt is
    });
    // Without tracking, move events would arrive only while a button is held, and eventFilter
    // could not renew the hint as the pointer passes over.
    edText_->setMouseTracking(true);
    edText_->installEventFilter(this);
    lblText_->installEventFilter(this);
    setAcceptDrops(true);
    general->addWidget(titleRow);
    area->addWidget(lblViewer_);
    area->addWidget(pnlGeneralPanel_);
    viewerLayout->addWidget(area, 1);

    pages_->addWidget(pnlMessages_);
    pages_->addWidget(pnlViewer_);
    layout->addWidget(pages_, 1);
    createStatusLine();
    createTitleMenu();

    // Comes last because it sets marks, cursors and texts on the widgets created above.
    InitMainWindow();
}

// Creates the menus with empty texts; ApplyLanguage supplies them at start and again after each
// change of language. The object names given here are the keys it looks them up by.
void TfrmOrnalis::createMenus() {
    menuBar_ = new QMenuBar(this);
    menuBar_->setObjectName(QStringLiteral("MainMenu"));
    // Keeps the bar inside the window, under the custom caption, on platforms that would otherwise
    // move it to a global menu bar.
    menuBar_->setNativeMenuBar(false);
    const auto item = [this](QMenu* menu, const char* name, int image) {
        QAction* action = menu->addAction(MenuImage(image), QString());
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    mnFile_ = menuBar_->addMenu(QString());
    mnFile_->setObjectName(QStringLiteral("mnFile"));
    QAction* openItem = item(mnFile_, "mnOpen", 4);
    openItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    // The lambda drops the signal's checked argument and calls OpenClick without a file, which
    // brings up the file dialog.
    connect(openItem, &QAction::triggered, this, [this] { OpenClick(); });
    QAction* saveItem = item(mnFile_, "mnSave", 5);
    saveItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(saveItem, &QAction::triggered, this, &TfrmOrnalis::SaveClick);
    mnFile_->addSeparator();
    connect(item(mnFile_, "mnProperties", 7), &QAction::triggered, this, &TfrmOrnalis::mnPropertiesClick);
    mnFile_->addSeparator();
    QAction* exit = item(mnFile_, "mnExit", 0);
    exit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    // Goes through close() and so through closeEvent, like the toolbar's exit button, which keeps
    // the questions about running work and unsaved changes.
    connect(exit, &QAction::triggered, this, &QWidget::close);

    mnLanguage_ = menuBar_->addMenu(QString());
    mnLanguage_->setObjectName(QStringLiteral("mnLanguage"));
    connect(item(mnLanguage_, "mnEnglish", 2), &QAction::triggered, this, [this] { LanguageClick(0); });
    connect(item(mnLanguage_, "mnRussian", 3), &QAction::triggered, this, [this] { LanguageClick(1); });

    mnHelp_ = menuBar_->addMenu(QString());
    mnHelp_->setObjectName(QStringLiteral("mnHelp"));
    connect(item(mnHelp_, "mnShow", 10), &QAction::triggered, this, &TfrmOrnalis::mnShowClick);
    mnHelp_->addSeparator();
    connect(item(mnHelp_, "mnAbout", 1), &QAction::triggered, this, [] { TavoType::CallAboutProc(); });
    SetSlotCursor(menuBar_, TavoCursor::crHand3D);
    TavoUnit::RightJustifyMenuItem(*menuBar_, *mnHelp_, true);
    // When the Help menu sits in a menu bar of its own in the corner, that bar needs the hand
    // cursor too.
    if (auto* corner = qobject_cast<QMenuBar*>(menuBar_->cornerWidget(Qt::TopRightCorner)))
        SetSlotCursor(corner, TavoCursor::crHand3D);
}

// Fills one toolbar page per language with the same five buttons, since captions and widths
// differ; ApplyLanguage only switches the page. The viewer must already have its layout.
void TfrmOrnalis::createToolbar(QWidget* viewer) {
    auto* toolbar = new QWidget(viewer);
    toolbar->setObjectName(QStringLiteral("toolbar"));
    toolbar->setFixedHeight(26);
    auto* grip = new QFrame(toolbar);
    grip->setGeometry(3, 1, 4, 24);
    grip->setFrameShape(QFrame::Panel);
    grip->setFrameShadow(QFrame::Raised);

    toolbarPages_ = new QStackedWidget(toolbar);
    toolbarPages_->setObjectName(QStringLiteral("toolbarPages"));
    toolbarPages_->setGeometry(10, 0, 600, 26);
    QFont bold = PixelFont("MS Sans Serif", 11, true);
    for (int page = 0; page < 2; ++page) {
        auto* holder = new QWidget(toolbarPages_);
        holder->setObjectName(page == 0 ? QStringLiteral("pageEnglish") : QStringLiteral("pageRussian"));
        int x = 0;
        // Places the buttons by hand with a running x. On the English page Exit takes 0 to 57 and
        // its separator starts at 58, so Open begins at 60; with its width of 68, the next button
        // begins at 130.
        for (std::size_t i = 0; i < 5; ++i) {
            const ToolButton& b = kToolButtons[i];
            auto* button = new QToolButton(holder);
            button->setObjectName(QString::fromLatin1(b.name) +
                                  (page == 0 ? QStringLiteral("_E") : QStringLiteral("_R")));
            button->move(x, 2);
            const int width = page == 0 ? b.widthEnglish : b.widthRussian;
            x += width + 2;
            if (page == 0) {
                button->setAutoRaise(true);
                button->setFont(bold);
                SetTextColor(button, b.color);
                button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
                button->setIcon(MenuImage(b.image));
                button->setFixedSize(width, 22);
                button->setText(b.caption->text(0));
                TavoUnit::SetHint(button, b.hint->text(0));
                SetSlotCursor(button, TavoCursor::crHand3D);
                english_[i] = button;
            } else {
                // The Russian button is made from its English twin, so page 0 has to be filled
                // before page 1.
                TavoUnit::CopySpeedButton(*button, *english_[i], b.caption->text(1), b.hint->text(1));
                button->setFixedSize(width, 22);
                russian_[i] = button;
            }
            auto* separator = new QFrame(holder);
            separator->setFrameShape(QFrame::VLine);
            separator->setFrameShadow(QFrame::Sunken);
            separator->setGeometry(x - 2, 2, 2, 22);
            // Separators after the picture-related buttons are remembered, so that
            // SetPictureLoaded can hide them together with those buttons.
            if (i >= 2)
                modeSeparators_.push_back(separator);
        }
        toolbarPages_->addWidget(holder);
    }
    connect(english_[0], &QToolButton::clicked, this, &QWidget::close);
    connect(english_[2], &QToolButton::clicked, this, &TfrmOrnalis::btnTextClick);
    connect(english_[1], &QToolButton::clicked, this, [this] { OpenClick(); });
    connect(english_[4], &QToolButton::clicked, this, &TfrmOrnalis::SaveClick);
    viewer->layout()->addWidget(toolbar);
}

// Adds the bottom line with the composed size, the source path and a resize grip. It is the last
// item in the window's layout, so it must be called after the pages are added.
void TfrmOrnalis::createStatusLine() {
    auto* status = new QFrame(this);
    status->setObjectName(QStringLiteral("statusLine"));
    status->setFrameShape(QFrame::Panel);
    status->setFrameShadow(QFrame::Sunken);
    status->setFixedHeight(18);
    auto* row = new QHBoxLayout(status);
    row->setContentsMargins(3, 0, 0, 0);
    row->setSpacing(3);
    lblSize_ = new QLabel(status);
    lblSize_->setObjectName(QStringLiteral("lblSize"));
    lblSize_->setFont(PixelFont("Tahoma", 15, true));
    SetTextColor(lblSize_, QColor(0, 0, 128));
    auto* separator = new QFrame(status);
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Raised);
    separator->setFixedWidth(3);
    lblPath_ = new QLabel(status);
    lblPath_->setObjectName(QStringLiteral("lblPath"));
    lblPath_->setFont(PixelFont("Times New Roman", 15));
    SetTextColor(lblPath_, QColor(0, 0, 255));
    // Overrides the label's own minimum, which would follow its text: a long path could otherwise
    // keep the window from being made narrower.
    lblPath_->setMinimumWidth(1);
    auto* grip = new QSizeGrip(status);
    grip->setFixedSize(16, 16);
    row->addWidget(lblSize_);
    row->addWidget(separator);
    row->addWidget(lblPath_, 1);
    row->addWidget(grip);
    layout()->addWidget(status);
}

// Builds the popup of the Text button. For a submenu the object name is put on its menuAction(),
// because that is the QAction whose text and icon are set later.
void TfrmOrnalis::createTitleMenu() {
    pmText_ = new QMenu(this);
    pmText_->setObjectName(QStringLiteral("pmText"));
    const auto item = [](QMenu* menu, const char* name, int image, int tag) {
        QAction* action = menu->addAction(MenuImage(image), QString());
        action->setObjectName(QString::fromLatin1(name));
        // The tag is the value the entry stands for. For alignment it is 0 left, 1 right and 2
        // centre, the same numbers InitMainWindow compares with the low byte of Alignment.
        action->setData(tag);
        return action;
    };
    item(pmText_, "pmFont", 6, 0);
    QMenu* alignment = pmText_->addMenu(MenuImage(11), QString());
    alignment->menuAction()->setObjectName(QStringLiteral("pmAlignment"));
    item(alignment, "pmLeft", 12, 0);
    item(alignment, "pmCenter", 14, 2);
    item(alignment, "pmRight", 13, 1);
    QMenu* location = pmText_->addMenu(MenuImage(15), QString());
    location->menuAction()->setObjectName(QStringLiteral("pmLocation"));
    item(location, "pmAbove", 16, 0);
    item(location, "pmBelow", 17, 1);
    QMenu* background = pmText_->addMenu(MenuImage(8), QString());
    background->menuAction()->setObjectName(QStringLiteral("pmBackground"));
    QMenu* colors = background->addMenu(MenuImage(20), QString());
    colors->menuAction()->setObjectName(QStringLiteral("pmColor"));
    // Entry 0 carries the special tag -2, and entries 1 to 16 take StandardColors shifted by one:
    // pm_1 gets StandardColors[0] and image 21, pm_16 gets StandardColors[15] and image 36. The
    // array must therefore hold at least 16 colours.
    for (int n = 0; n <= 16; ++n)
        item(colors, QStringLiteral("pm_%1").arg(n).toLatin1().constData(), 20 + n,
             n == 0 ? -2 : StandardColors[std::size_t(n - 1)]);
    item(background, "pmBorder", 20, 0);
    item(pmText_, "pmDefault", 19, 0);
    SetSlotCursor(pmText_, TavoCursor::crHand3D);
}

// Brings the finished widgets in line with the settings: menu marks, cursors, the state without a
// picture and, at the end, the texts. It is meant to run once, at the end of FormCreate.
void TfrmOrnalis::InitMainWindow() {
    // The first start creates the settings file. A refused write is reported, and set-up goes on.
    if (!context_.settingsFile.existedAtStart()) {
        // Only SettingsWriteError is caught and logged; any other exception leaves the
        // constructor.
        try {
            context_.settingsFile.SaveLanguageSetting(context_.settings);
        } catch (const uData::SettingsWriteError&) {
            context_.logger.LogException(std::current_exception());
        }
    }
    context_.settingsFile.LoadImageParams(context_.settings);
    modified_ = false;

    // The panel reports through the callback when it is busy, so RefuseWhenBusy and FormCloseQuery
    // hold off during its work as they do during the window's own.
    imageParams_ = std::make_unique<TavoImageParameters::tImageParamsPanel>(
        context_.settings, context_.settingsFile, [this](bool busy) { busy_ = busy; });

    mnLanguage_->menuAction()->setVisible(TavoLanguage::codePageClass() != 2);
    setShowImage();

    // The title menu's marks: the chosen alignment and location show the green ball.
    const tTitleSettings& t = context_.settings.Title;
    // Image 10 marks the current choice and the others show their own image. With Alignment 2,
    // pmCenter gets image 10 while pmLeft keeps 12 and pmRight 13. The mask leaves out bits above
    // the low byte, so 0x102 also counts as centre.
    for (const auto& [name, image, tag] :
         {std::tuple{"pmLeft", 12, 0}, std::tuple{"pmRight", 13, 1}, std::tuple{"pmCenter", 14, 2}})
        action(name)->setIcon(MenuImage((t.Alignment & 0xFF) == tag ? 10 : image));
    action("pmAbove")->setIcon(MenuImage(t.Location == 0 ? 10 : 16));
    action("pmBelow")->setIcon(MenuImage(t.Location != 0 ? 10 : 17));

    SetSlotCursor(this, TavoCursor::crArrow3D);
    SetSlotCursor(lblViewer_, TavoCursor::crWait3D);
    SetSlotCursor(pnlGeneralPanel_, TavoCursor::crArrow3D);
    SetSlotCursor(lblText_, TavoCursor::crHand3D);
    SetPictureLoaded(false);
    ApplyLanguage();
}

// Shows the Show setting in the menu, image 10 for on and 37 for off. It has to be called after
// anything that may change the setting, as the warning dialogs are given the settings to work on.
void TfrmOrnalis::setShowImage() {
    action("mnShow")->setIcon(MenuImage(context_.settings.Show ? 10 : 37));
}

// Sets the language index first, because Lang() picks its text by it; called earlier, the lines
// below would still give the old language. It can be repeated at any time after FormCreate has
// made the widgets.
void TfrmOrnalis::ApplyLanguage() {
    const bool russian = context_.settings.Language;
    TavoLanguage::setLanguageIndex(russian ? 1 : 0);
    const QString suffix = russian ? QString(8, QLatin1Char(' ')) : QString();
    captionBar_->setCaption(Lang(uData::txtProgramTitle));
    useQtTexts(russian);

    mnFile_->setTitle(Lang(txtFile));
    action("mnOpen")->setText(Lang(txtOpen));
    action("mnSave")->setText(Lang(txtSave));
    action("mnProperties")->setText(Lang(txtProperties) + suffix);
    action("mnExit")->setText(Lang(txtExit));
    mnLanguage_->setTitle(Lang(txtLanguage));
    action("mnEnglish")->setText(Lang(txtEnglish));
    // The entry of the current language is disabled, so the menu shows which one is active and
    // only the other can be chosen.
    action("mnEnglish")->setEnabled(russian);
    action("mnRussian")->setText(Lang(txtRussian));
    action("mnRussian")->setEnabled(!russian);
    mnHelp_->setTitle(Lang(txtHelp));
    action("mnShow")->setText(Lang(txtShowWarnings));
    action("mnAbout")->setText(Lang(txtAbout) + suffix);

    action("pmFont")->setText(Lang(TavoLanguage::txtFont));
    action("pmAlignment")->setText(Lang(TavoLanguage::txtAlignment));
    action("pmLeft")->setText(Lang(TavoLanguage::txtAlignLeft));
    action("pmCenter")->setText(Lang(TavoLanguage::txtCenter));
    action("pmRight")->setText(Lang(TavoLanguage::txtAlignRight));
    action("pmLocation")->setText(Lang(TavoLanguage::txtLocation));
    action("pmAbove")->setText(Lang(TavoLanguage::txtAbove));
    action("pmBelow")->setText(Lang(TavoLanguage::txtBelow));
    action("pmBackground")->setText(Lang(TavoLanguage::txtBackground));
    action("pmColor")->setText(Lang(uData::txtSetColor));
    for (int n = 0; n <= 16; ++n)
        action(QStringLiteral("pm_%1").arg(n).toLatin1().constData())
            ->setText(Lang(TavoLanguage::ColorMenuTexts[std::size_t(n)]));
    action("pmBorder")->setText(Lang(uData::txtSetBorderColor));
    action("pmDefault")->setText(Lang(TavoLanguage::txtSetDefaults));

    // Only an untouched prompt is translated; a title the user has typed stays as it is.
    // LanguageClick determines the flag before it switches.
    if (titleIsPrompt_)
        edText_->setText(Lang(uData::txtTitlePrompt));
    lblSize_->setText(Lang(TavoLanguage::txtUnknown));
    TavoUnit::SetHint(lblSize_, Lang(TavoLanguage::txtTargetSizeHint));
    static const tLangText* const messages[] = {&TavoLanguage::txtLoading, &TavoLanguage::txtSaving,
                                                &TavoLanguage::txtFormation, &TavoLanguage::txtFinalization};
    // Renews the message on display when the language changes during work. Modes 2 to 5 map to
    // entries 0 to 3, so the table must keep the order of the one in SetWorkMode.
    if (workMode_ >= 2 && workMode_ <= 5)
        lblMessages_->setText(Lang(*messages[workMode_ - 2]));
    lblViewer_->setText(Lang(TavoLanguage::txtSelectSource));
    // The dialog is created at the first save, so before that there is nothing to rename;
    // saveDialog() gives a new one its title itself.
    if (saveDialog_)
        saveDialog_->setWindowTitle(Lang(TavoLanguage::txtAssignTarget));
    lblText_->setText(Lang(uData::txtText) + QStringLiteral(": "));
    TavoUnit::SetHint(lblText_, Lang(uData::txtSelectTextHint));
    toolbarPages_->setCurrentIndex(russian ? 1 : 0);
}

void TfrmOrnalis::useQtTexts(bool russian) {
    // The file dialogs and their questions are Qt's own: they speak the program's language too.
    if (qtTexts_) {
        // Taken out of the application before it is destroyed, and before a new one is loaded, so
        // that at most one translator of this window is installed.
        QCoreApplication::removeTranslator(qtTexts_.get());
        qtTexts_.reset();
    }
    if (!russian)
        return;
    auto texts = std::make_unique<QTranslator>();
    // QCoreApplication does not take ownership, so qtTexts_ keeps the translator alive while it is
    // installed. If the Russian file cannot be loaded, nothing is installed and Qt's texts stay in
    // their built-in English.
    if (texts->load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(texts.get());
        qtTexts_ = std::move(texts);
    }
}

// tag is 0 for English and 1 for Russian. The setting is written and the texts renewed only when
// the language really changes.
void TfrmOrnalis::LanguageClick(int tag) {
    // Must come before the index changes: Lang() still returns the prompt in the old language
    // here, the one the field may contain. After the switch the comparison would fail and the
    // prompt would be taken for a typed title.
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
    setShowImage();
    context_.settingsFile.SaveShowSetting(context_.settings);
}

void TfrmOrnalis::mnPropertiesClick() {
    TavoUnit::ShowFileProperties(context_.messages, sourcePath_);
}

// Returns true when the request was refused, after telling the user, so callers simply return. It
// reads busy_, which is set by SetWorkMode and by the image parameter panel.
bool TfrmOrnalis::RefuseWhenBusy() {
    if (!busy_)
        return false;
    context_.messages.ShowMsgBox(Lang(TavoLanguage::txtProgramInProcess) + QLatin1Char('\r') +
                                     Lang(TavoLanguage::txtRequestIgnored),
                                 0);
    return true;
}

void TfrmOrnalis::btnTextClick() {
    if (RefuseWhenBusy())
        return;
    // Both pages have a Text button, but only the current language's page is visible, so the menu
    // must hang from that one.
    QToolButton* button = context_.settings.Language ? russian_[2] : english_[2];
    TavoUnit::PopupUnderButton(button, pmText_, false, 124);
}

void TfrmOrnalis::setSourcePath(const QString& path) {
    sourcePath_ = path;
    FormResize();
}

// Switches between the states with and without a picture: menu entries, toolbar buttons 2 to 4
// with their separators, and the viewer's page. Exit and Open remain available in both.
void TfrmOrnalis::SetPictureLoaded(bool value) {
    pictureLoaded_ = value;
    action("mnSave")->setEnabled(value);
    action("mnProperties")->setEnabled(value);
    // Both language pages are updated, so a later change of language shows the right buttons
    // without another call.
    for (auto* page : {&english_, &russian_})
        for (std::size_t i = 2; i < 5; ++i)
            (*page)[i]->setVisible(value);
    for (QWidget* separator : modeSeparators_)
        separator->setVisible(value);
    pnlGeneralPanel_->setVisible(value);
    if (auto* area = qobject_cast<QStackedWidget*>(pnlGeneralPanel_->parentWidget()))
        area->setCurrentWidget(value ? pnlGeneralPanel_ : static_cast<QWidget*>(lblViewer_));
}

// Modes 2 to 5 show a message and set busy_; 6 returns to the viewer. Any other value only clears
// busy_ and records the mode. As an example, mode 4 shows messages[2], txtFormation.
void TfrmOrnalis::SetWorkMode(std::uint8_t mode) {
    busy_ = false;
    workMode_ = mode;
    static const tLangText* const messages[] = {&TavoLanguage::txtLoading, &TavoLanguage::txtSaving,
                                                &TavoLanguage::txtFormation, &TavoLanguage::txtFinalization};
    if (mode >= 2 && mode <= 5) {
        busy_ = true;
        for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(pages_), pnlMessages_})
            SetSlotCursor(w, TavoCursor::crWait3D);
        lblMessages_->setText(Lang(*messages[mode - 2]));
        pages_->setCurrentWidget(pnlMessages_);
    } else if (mode == 6) {
        for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(pages_), pnlViewer_})
            SetSlotCursor(w, TavoCursor::crArrow3D);
        pages_->setCurrentWidget(pnlViewer_);
    }
    // Lets the new page be painted before the caller starts long work. Waiting input is handled
    // here too, which is why busy_ is set above: an Open or Save click arriving now is refused. It
    // also means that callers must have their own state in order before changing the mode.
    if (mainWindowActivated_)
        QCoreApplication::processEvents();
}

void TfrmOrnalis::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Mode 0 means that no mode was set yet, so the first showing selects the viewer and later
    // showings leave the mode alone.
    if (workMode_ == 0)
        SetWorkMode(6);
    // A desktop without a window manager never activates the window: ask for it, and count the
    // first showing as the first activation if nothing else comes.
    QTimer::singleShot(0, this, [this] {
        if (!mainWindowActivated_)
            activateWindow();
    });
    // The flag is tested again when the timer fires, so an activation that arrived in the meantime
    // is not followed by a second start.
    QTimer::singleShot(300, this, [this] {
        if (!mainWindowActivated_ && isVisible())
            FormActivate();
    });
}

// Catches the first activation only; the event then goes on to QWidget as usual.
bool TfrmOrnalis::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate && !mainWindowActivated_)
        FormActivate();
    return QWidget::event(event);
}

// Does the start-up work that needs a visible window: fits the path, sets the caption and
// schedules the first open. It is reached from event() or, failing that, from showEvent's timer.
void TfrmOrnalis::FormActivate() {
    // Set before anything else, since processEvents below may deliver another activation, which
    // would otherwise start all this again.
    mainWindowActivated_ = true;
    FormResize();
    // The caption in the stored language only on a Cyrillic system.
    captionBar_->setCaption(uData::txtProgramTitle.text(
        TavoLanguage::codePageClass() == 1 && context_.settings.Language ? 1 : 0));
    QCoreApplication::processEvents();
    // A file named on the command line opens at once; otherwise, from the second start on, the
    // open dialog appears by itself.
    if (!startFile_.isEmpty())
        QTimer::singleShot(0, this, [this] { OpenClick(startFile_); });
    else if (context_.settingsFile.existedAtStart())
        QTimer::singleShot(0, this, [this] { OpenClick(); });
}

// Fits the source path to the label's present width. It is needed after a resize and also whenever
// sourcePath_ changes, which is why setSourcePath and OpenClick call it.
void TfrmOrnalis::FormResize() {
    // The label is created late in FormCreate; before that there is nothing to fit.
    if (!lblPath_)
        return;
    const QString shown = TavoUnit::ShortenPath(sourcePath_, lblPath_->font(), lblPath_->width());
    lblPath_->setText(shown);
    // The full path is offered as a hint only when the label shows a shortened one.
    lblPath_->setToolTip(shown != sourcePath_
                             ? TavoUnit::HintText(QLatin1Char(' ') + sourcePath_ + QStringLiteral(" |"))
                             : QString());
}

void TfrmOrnalis::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FormResize();
}

// Escape asks for confirmation and then still goes through closeEvent, so work in progress or an
// unsaved title can yet keep the window open.
void TfrmOrnalis::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        if (TavoMessages::ConfirmExit())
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
    // Near a corner two edges combine. In a window 666 pixels wide, x from 0 to 3 counts as the
    // left edge and 662 to 665 as the right one.
    const QPoint p = event->position().toPoint();
    if (p.x() < kResizeMargin)
        edges |= Qt::LeftEdge;
    if (p.x() >= width() - kResizeMargin)
        edges |= Qt::RightEdge;
    if (p.y() < kResizeMargin)
        edges |= Qt::TopEdge;
    if (p.y() >= height() - kResizeMargin)
        edges |= Qt::BottomEdge;
    // The window system does the resizing from here on; windowHandle() is null until the native
    // window exists.
    if (edges && windowHandle())
        windowHandle()->startSystemResize(edges);
    QWidget::mousePressEvent(event);
}

// Returns whether the window may close. Running work forbids it outright; an unsaved change leads
// to a question only while warnings are switched on.
bool TfrmOrnalis::FormCloseQuery() {
    if (busy_) {
        TavoMessages::ShowAbortIgnored();
        return false;
    }
    if (modified_ && context_.settings.Show) {
        const bool agreed =
            TavoWarnings::ShowWarningDialog(0, true, 14, context_.settings, context_.settingsFile);
        // The dialog was given the settings, so the menu mark and the stored value are renewed
        // whatever the answer was.
        setShowImage();
        context_.settingsFile.SaveShowSetting(context_.settings);
        return agreed;
    }
    return true;
}

// Shows the closing message and returns only when the fade has ended. Mode 5 keeps busy_ set, so
// requests arriving during the fade are refused.
void TfrmOrnalis::FormClose() {
    SetWorkMode(5);
    pnlBorder_->setPicture(QImage()); // the preview's picture goes before the fade
    pnlBorder_->update();
    // The window fades out over half a second.
    QPropertyAnimation fade(this, "windowOpacity");
    fade.setDuration(500);
    fade.setStartValue(1.0);
    fade.setEndValue(0.0);
    // A local event loop keeps the animation running while this method waits; finished ends it.
    // Both objects live on the stack, so the method must not return earlier.
    QEventLoop wait;
    connect(&fade, &QPropertyAnimation::finished, &wait, &QEventLoop::quit);
    fade.start();
    wait.exec();
}

void TfrmOrnalis::closeEvent(QCloseEvent* event) {
    // A further close request can arrive while FormClose runs its event loop. It is accepted at
    // once, without a second question or a second fade.
    if (closing_) {
        event->accept();
        return;
    }
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    // Has to be set before FormClose, which processes events.
    closing_ = true;
    FormClose();
    event->accept();
}

// ---- Open and the preview ------------------------------------------------------------------

QString TfrmOrnalis::chooseOpenFile() {
    // When a chooser function is set, it supplies the path and no dialog appears; lastOpenFile_ is
    // then left unchanged.
    if (openChooser_)
        return openChooser_();
    QFileDialog dialog(this, Lang(TavoLanguage::txtSelectSource));
    // Set before the other properties, as Qt asks. Qt's own dialog consists of widgets, which the
    // preview and the button texts attached below can work on; a native one does not.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    TavoUnit::SetNameFiltersAsWritten(
        dialog,
        {QStringLiteral("Graphics file (*.gif;*.jpg;*.jpeg;*.bmp;*.png)"),
         QStringLiteral("CompuServe GIF Image   (*.gif)"), QStringLiteral("JPEG Image File   (*.jpg;*.jpeg)"),
         QStringLiteral("Bitmaps   (*.bmp)"), QStringLiteral("Portable Network Graphics   (*.png)")});
    if (!lastOpenFile_.isEmpty())
        dialog.selectFile(lastOpenFile_);
    JudgeFileTypesByName(dialog);
    AttachPicturePreview(dialog);
    const bool russian = context_.settings.Language;
    TavoUnit::SetDialogButtonTexts(
        dialog, TavoLanguage::txtOpen.text(russian), TavoLanguage::txtClose.text(russian),
        TavoLanguage::txtGraphicsOfType.text(russian), TavoLanguage::txtImageName.text(russian),
        TavoLanguage::txtLookIn.text(russian));
    // An empty result means that the user cancelled, and OpenClick then leaves the current picture
    // alone.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    lastOpenFile_ = dialog.selectedFiles().first();
    return lastOpenFile_;
}

// Returns true only with a usable picture. NotAPicture becomes a message naming the file without
// its folder; a null image gives false without one. Other exceptions pass to OpenClick, which
// restores its state and throws them on.
bool TfrmOrnalis::LoadPictureInto(const QString& path, QImage& picture) {
    try {
        picture = TavoUnitGraphics::LoadPicture(path);
        return !picture.isNull();
    } catch (const TavoUnitGraphics::NotAPicture&) {
        context_.messages.ShowMsgBox(
            Lang(TavoLanguage::txtLoadFailed) + QStringLiteral(":\r") + QFileInfo(path).fileName(), 1);
        return false;
    }
}

// Opens givenFile, or asks for a file when it is empty. The steps are: refuse while busy, ask
// about unsaved changes, choose, load, lay out, scroll to the title. A cancelled choice or failed
// load leaves the earlier picture and its details in place.
void TfrmOrnalis::OpenClick(const QString& givenFile) {
    if (RefuseWhenBusy())
        return;
    if (modified_ && context_.settings.Show) {
        if (!TavoWarnings::ShowWarningDialog(3, true, 14, context_.settings, context_.settingsFile)) {
            setShowImage();
            context_.settingsFile.SaveShowSetting(context_.settings);
            return;
        }
    }
    setShowImage();
    context_.settingsFile.SaveShowSetting(context_.settings);

    // Remembered before the new path is put on display, so that restore can bring back the old
    // details if loading fails.
    const QString previousPath = sourcePath_;
    const std::int64_t previousAge = sourceFileAge_;
    const QString chosen = givenFile.isEmpty() ? chooseOpenFile() : givenFile;
    if (chosen.isEmpty())
        return;

    sourcePath_ = QFileInfo(chosen).absoluteFilePath();
    const auto age = TavoUnit::FileAgeOf(sourcePath_);
    // -1 records that no date was obtained. SaveClick uses this stamp when the saved file is to
    // carry the source's date.
    sourceFileAge_ = age ? std::int64_t(*age) : -1;
    FormResize();
    const QString previousSize = lblSize_->text();
    const bool previousLoaded = pictureLoaded_;
    lblSize_->setText(Lang(TavoLanguage::txtUnknown));

    const auto restore = [&] {
        sourcePath_ = previousPath;
        sourceFileAge_ = previousAge;
        FormResize();
        lblSize_->setText(previousSize);
        SetPictureLoaded(previousLoaded);
    };
    SetWorkMode(2);
    QImage picture;
    bool loaded = false;
    try {
        loaded = LoadPictureInto(sourcePath_, picture);
    } catch (...) {
        // Whatever went wrong, the status line never names a file that is not shown.
        restore();
        SetWorkMode(6);
        throw;
    }
    // The old details return before mode 6 is set, because SetWorkMode clears busy_ and processes
    // events: a request handled there must find path, date and picture in agreement.
    if (!loaded) {
        restore();
        SetWorkMode(6);
        return;
    }

    // Each opened picture starts with the prompt as its title. If this changes the text,
    // textChanged passes it on through EditChange; UpdatePreview hands the text over in either
    // case.
    edText_->setText(Lang(uData::txtTitlePrompt));
    pnlBorder_->setPicture(picture);
    UpdatePreview();
    // Must follow UpdatePreview, which sets the flag just as EditChange does; a freshly opened
    // picture has nothing to save.
    modified_ = false;
    const QSize composed = pnlBorder_->layout().canvas;
    lblSize_->setText(QStringLiteral("%1x%2").arg(composed.width()).arg(composed.height()));

    const QFont font = TitleFont(context_.settings.Title);
    // The scroll position that brings a centred title's start to the left side of the view. A
    // panel 1000 wide with a title of 400 gives 300; a title wider than the panel gives a negative
    // value, which qMax turns into 0 below.
    centerScroll_ = (pnlPreview_->width() - TavoUnit::TextWidthOf(edText_->text(), font)) / 2;
    // The picture area shows before it scrolls: a hidden scroll box has no ranges yet to scroll
    // to the title's end.
    SetPictureLoaded(true);
    // Delivers the waiting layout requests now. The scroll bars get their ranges from the layout,
    // and setValue would otherwise be cut to the old maximum.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const tTitleSettings& t = context_.settings.Title;
    QScrollBar* horizontal = scroll_->horizontalScrollBar();
    QScrollBar* vertical = scroll_->verticalScrollBar();
    // Scrolls to where the title is: left for 0, the far right for 1, the computed centre
    // otherwise. The vertical bar goes to the top for Location 0 and to the bottom for other
    // values.
    horizontal->setValue((t.Alignment & 0xFF) == 0   ? 0
                         : (t.Alignment & 0xFF) == 1 ? horizontal->maximum()
                                                     : qMax(0, centerScroll_));
    vertical->setValue(t.Location == 0 ? 0 : vertical->maximum());
    edText_->selectAll();
    edText_->setFocus();
    SetWorkMode(6);
}

// Lays the title out anew with the current settings and text, then adapts the panel and the size
// shown. It marks the work as modified, so a caller that is only loading must clear the flag
// afterwards.
void TfrmOrnalis::UpdatePreview() {
    modified_ = true;
    SetWorkMode(4);
    const QFont font = TitleFont(context_.settings.Title);
    pnlBorder_->layOut(context_.settings.Title, font, edText_->text());
    // Follows layOut, since the border panel's new size is known only then; the scroll box takes
    // its ranges from this fixed size.
    pnlPreview_->setFixedSize(pnlBorder_->size() + QSize(4, 4)); // PreviewMargin
    const QSize composed = pnlBorder_->layout().canvas;
    lblSize_->setText(QStringLiteral("%1x%2").arg(composed.width()).arg(composed.height()));
    SetWorkMode(6);
}

// Passes a changed title straight to the preview panel, without the message page that
// UpdatePreview shows, so typing is not interrupted.
void TfrmOrnalis::EditChange() {
    modified_ = true;
    pnlBorder_->setTitle(edText_->text());
}

void TfrmOrnalis::EditMouseMove() {
    const QString text = edText_->text();
    // Offers the whole title as a hint when it does not fit, with 7 pixels allowed for the field's
    // inner margins. In a field 300 wide, a text of 293 gives 300 and no hint, while one of 294
    // gets it.
    edText_->setToolTip(TavoUnit::TextWidthOf(text, edText_->font()) + 7 > edText_->width()
                            ? TavoUnit::HintText(QLatin1Char(' ') + text + QStringLiteral(" |"))
                            : QString());
}

bool TfrmOrnalis::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edText_ && event->type() == QEvent::MouseMove)
        EditMouseMove();
    if (watched == lblText_ && event->type() == QEvent::MouseButtonRelease) {
        edText_->selectAll(); // a click on "Text:" selects the whole title
        edText_->setFocus();
    }
    // The watched events are only observed; handing them to the base class lets the field and the
    // label process them normally.
    return QWidget::eventFilter(watched, event);
}

// Accepts exactly one local file. Its type is not examined here: a file that is no picture is
// turned down when OpenClick loads it.
void TfrmOrnalis::dragEnterEvent(QDragEnterEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() == 1 && urls.first().isLocalFile())
        event->acceptProposedAction();
}

void TfrmOrnalis::dropEvent(QDropEvent* event) {
    // The path is copied into the timer's lambda because the mime data belongs to the event and
    // may be gone when the timer fires.
    const QString path = event->mimeData()->urls().value(0).toLocalFile();
    event->acceptProposedAction();
    // Through the same steps as Open, after the drop has finished.
    QTimer::singleShot(0, this, [this, path] { OpenClick(path); });
}

// ---- Save ----------------------------------------------------------------------------------

TSavePictureDialog* TfrmOrnalis::saveDialog() {
    // Made at the first save, not at start: a file dialog starts reading its folder at once.
    if (!saveDialog_) {
        // The window owns the dialog as its parent, and the same object serves later saves, which
        // keeps its folder and type between them.
        saveDialog_ = new TSavePictureDialog(this);
        saveDialog_->setObjectName(QStringLiteral("SaveDialog"));
        saveDialog_->setWindowTitle(Lang(TavoLanguage::txtAssignTarget));
        saveDialog_->setFilterIndex(TavoUnitGraphics::stJpeg); // JPEG at first, then the last type
        connect(saveDialog_, &TSavePictureDialog::shown, this, &TfrmOrnalis::SaveDialogShow);
        connect(saveDialog_, &QFileDialog::filterSelected, this, &TfrmOrnalis::SaveDialogTypeChange);
        connect(saveDialog_, &QDialog::finished, this, &TfrmOrnalis::SaveDialogClose);
    }
    return saveDialog_;
}

// Runs each time the dialog appears: the button texts follow the current language, and the
// parameter panel opens at the page for the chosen type.
void TfrmOrnalis::SaveDialogShow() {
    const bool russian = context_.settings.Language;
    TavoUnit::SetDialogButtonTexts(
        *saveDialog_, TavoLanguage::txtSave.text(russian), TavoLanguage::txtClose.text(russian),
        TavoLanguage::txtSaveAsType.text(russian), TavoLanguage::txtImageName.text(russian),
        TavoLanguage::txtSaveIn.text(russian));
    imageParams_->ShowImageParamsPanel(saveType_, saveDialog_);
    // The keyboard stays with the dialog, not with the window floating over it.
    saveDialog_->activateWindow();
}

// Keeps saveType_ and the panel's page in step with the filter while the dialog is open.
void TfrmOrnalis::SaveDialogTypeChange() {
    saveType_ = saveDialog_->filterIndex();
    imageParams_->SelectImageParamsPage(saveType_);
}

// Connected to finished, so the panel disappears after Cancel as well as after Save.
void TfrmOrnalis::SaveDialogClose() {
    imageParams_->CloseImageParamsPanel();
}

// Asks for a target, stores the parameters and writes the composition. Until the dialog is
// accepted with a name, no parameters are stored and the window stays in its present mode.
void TfrmOrnalis::SaveClick() {
    if (RefuseWhenBusy())
        return;
    saveDialog();
    saveType_ = saveDialog_->filterIndex();
    const std::uint8_t offeredType = saveType_;
    if (saveDialog_->exec() != QDialog::Accepted) {
        // Nothing written, no parameter changed, and the next save offers what this one did.
        saveDialog_->setFilterIndex(offeredType);
        // Browsing through the types changed this through SaveDialogTypeChange, so the cancelled
        // choice is taken back here.
        saveType_ = offeredType;
        saveDialog_->offerName(targetPath_);
        return;
    }
    const QString chosen = saveDialog_->chosenTarget();
    if (chosen.isEmpty())
        return;
    // Brings the panel's values into the settings before ImageParams is read for writing below.
    imageParams_->StoreImageParams();
    saveType_ = saveDialog_->filterIndex();
    targetPath_ = chosen;
    saveDialog_->offerName(targetPath_); // the next save offers the same name

    SetWorkMode(3);
    // Whatever happens from here, the window goes back to the viewer.
    struct BackToViewer {
        // The destructor runs on a normal return and also when an exception leaves SaveClick, so
        // busy_ cannot stay set after a failed save.
        TfrmOrnalis* window;
        ~BackToViewer() { window->SetWorkMode(6); }
    } backToViewer{this};

    const tImageParams& params = context_.settings.ImageParams;
    TavoUnitGraphics::SavePictureFile(pnlBorder_->composition(), saveType_, params, targetPath_);
    // The date is touched only when Original is set. A failure is reported from errno, read
    // directly after the call, and does not undo the save.
    if (params.Original && !TavoUnit::SetFileDateOf(targetPath_, TavoUnit::tDosStamp(sourceFileAge_)))
        context_.messages.ShowSysErrorBox(errno, 0);
    // Reached only if writing did not throw; after a failed save the flag keeps its value, so a
    // changed title still leads to the question on closing.
    modified_ = false;
}
