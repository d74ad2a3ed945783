#include "app/TitleCommands.h"

#include "app/MainMenus.h"
#include "app/uOrnalis.h"
#include "common/ErrorLogService.h"
#include "controls/MenuImages.h"
#include "controls/WindowHelpers.h"
#include "picture/TitleDocument.h"
#include "settings/LangText.h"
#include "settings/uDataTexts.h"
#include "title/TitleChoosers.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

using TavoControls::MenuImage;

namespace {

constexpr int kMarkImage = 10;       // the green ball of the chosen item
constexpr int kAlignmentImage = 12;  // + the tag: left, right, centre
constexpr int kLocationImage = 16;   // + the tag: above, below
constexpr int kCustomColor = -2;     // the tag of "Custom..."
constexpr int kTitleMenuWidth = 124; // for the popup's position rule

const char* const kAlignmentItems[] = {"pmLeft", "pmRight", "pmCenter"}; // by tag
const char* const kLocationItems[] = {"pmAbove", "pmBelow"};

bool isMarked(const QAction* item) {
    return item->property("marked").toBool();
}

void mark(QAction* item, bool marked, int ownImage) {
    item->setProperty("marked", marked);
    item->setIcon(MenuImage(marked ? kMarkImage : ownImage));
}

} // namespace

tTitleCommands::tTitleCommands(TfrmOrnalis& window, std::unique_ptr<tFontChooser> fonts,
                               std::unique_ptr<tColorChooser> colors)
    : QObject(&window), window_(window), fonts_(std::move(fonts)), colors_(std::move(colors)) {
    connectItems();
    const tTitleSettings& look = window_.document().look();
    MarkAlignment(look.Alignment & 0xFF);
    MarkLocation(look.Location);
}

tTitleCommands::~tTitleCommands() = default;

void tTitleCommands::setFontChooser(std::unique_ptr<tFontChooser> fonts) {
    fonts_ = std::move(fonts);
}

void tTitleCommands::setColorChooser(std::unique_ptr<tColorChooser> colors) {
    colors_ = std::move(colors);
}

void tTitleCommands::connectItems() {
    tMainMenus& menus = window_.menus();
    ErrorLogService& log = window_.errorLog();
    // Every entry catches: no error leaves a command through Qt's signal machinery.
    const auto guarded = [this, &log](QAction* item, auto handler) {
        connect(item, &QAction::triggered, this,
                [&log, item, handler] { RunGuarded(log, [&] { handler(item); }); });
    };
    guarded(menus.action("pmFont"), [this](QAction*) { pmFontClick(); });
    for (const char* name : kAlignmentItems)
        guarded(menus.action(name), [this](QAction* item) { AlignmentClick(item); });
    for (const char* name : kLocationItems)
        guarded(menus.action(name), [this](QAction* item) { LocationClick(item); });
    for (int n = 0; n <= 16; ++n)
        guarded(menus.action(QStringLiteral("pm_%1").arg(n).toLatin1().constData()),
                [this](QAction* item) { pmColorClick(item); });
    guarded(menus.action("pmBorder"), [this](QAction*) { pmBorderClick(); });
    guarded(menus.action("pmDefault"), [this](QAction*) { pmDefaultClick(); });
    connect(&menus, &tMainMenus::textClicked, this,
            [this, &log] { RunGuarded(log, [this] { btnTextClick(); }); });
}

void tTitleCommands::MarkAlignment(int alignment) {
    for (int tag = 0; tag < 3; ++tag)
        mark(window_.menus().action(kAlignmentItems[tag]), tag == alignment, kAlignmentImage + tag);
}

void tTitleCommands::MarkLocation(int location) {
    for (int tag = 0; tag < 2; ++tag)
        mark(window_.menus().action(kLocationItems[tag]), tag == location, kLocationImage + tag);
}

void tTitleCommands::scrollHorizontally(int alignment) {
    QScrollBar* bar = window_.scrollBox()->horizontalScrollBar();
    bar->setValue(alignment == 0 ? 0 : alignment == 1 ? bar->maximum() : window_.centerScroll());
}

void tTitleCommands::scrollVertically(int location) {
    QScrollBar* bar = window_.scrollBox()->verticalScrollBar();
    bar->setValue(location == 0 ? 0 : bar->maximum());
}

void tTitleCommands::pmFontClick() {
    tTitleDocument& document = window_.document();
    const std::optional<tTitleFont> chosen = fonts_->ChooseFont(TitleFontOf(document.look()), &window_);
    if (!chosen)
        return;
    // The settings file first: a refused write leaves the preview and the next saved file as
    // they were (the settings in memory keep the change).
    uData::tProgramSettings& settings = window_.context().settings;
    ApplyTitleFont(settings.Title, *chosen);
    window_.context().settingsFile.SaveFontSettings(settings);
    document.setTitleFont(*chosen);
    window_.UpdatePreview();
}

void tTitleCommands::AlignmentClick(QAction* sender) {
    if (isMarked(sender))
        return; // the chosen alignment again: nothing at all
    window_.setModified(true);
    const int alignment = sender->data().toInt();
    window_.context().settings.Title.Alignment = alignment;
    window_.document().setAlignment(alignment);
    window_.document().restyleStrip();
    MarkAlignment(alignment);
    scrollHorizontally(alignment);
    window_.context().settingsFile.SaveAlignmentSettings(window_.context().settings);
}

void tTitleCommands::LocationClick(QAction* sender) {
    if (isMarked(sender))
        return;
    const int location = sender->data().toInt();
    window_.context().settings.Title.Location = std::uint8_t(location);
    MarkLocation(location);
    scrollVertically(location);
    window_.context().settingsFile.SaveAlignmentSettings(window_.context().settings);
    window_.document().setLocation(std::uint8_t(location));
    window_.UpdatePreview(); // the strip moves to the other side and the window counts as changed
}

void tTitleCommands::pmColorClick(QAction* sender) {
    const int tag = sender->data().toInt();
    if (tag != kCustomColor) {
        takeBackground(tag);
        return;
    }
    if (const std::optional<tColor> chosen = colors_->ChooseColor(&window_))
        takeBackground(*chosen);
}

void tTitleCommands::pmBorderClick() {
    takeBackground(window_.document().look().BorderColor);
}

void tTitleCommands::takeBackground(int color) {
    window_.context().settings.Title.Background = color;
    window_.context().settingsFile.SaveBackgroundSetting(window_.context().settings);
    window_.setModified(true);
    window_.document().setBackground(color);
    window_.document().restyleStrip();
}

void tTitleCommands::pmDefaultClick() {
    // The border comes back in memory only: [Text] is written, [Border] keeps what it holds.
    window_.context().settings.Title = uData::DefaultTitleSettings;
    window_.context().settingsFile.SaveTitleSettings(window_.context().settings);
    window_.document().resetLook();
    window_.edText()->setText(Lang(uData::txtTitlePrompt));
    window_.UpdatePreview();
    const tTitleSettings& look = window_.document().look();
    MarkAlignment(look.Alignment);
    scrollHorizontally(look.Alignment);
    MarkLocation(look.Location);
    scrollVertically(look.Location);
}

void tTitleCommands::btnTextClick() {
    if (window_.RefuseWhenBusy())
        return;
    QToolButton* button = window_.menus().button(tToolButton::Text, window_.context().settings.Language);
    TavoUnit::PopupUnderButton(button, window_.menus().pmText(), false, kTitleMenuWidth);
}

void tTitleCommands::lblTextClick() {
    window_.edText()->selectAll();
    window_.edText()->setFocus();
}
