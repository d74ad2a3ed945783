#include "app/TitleCommands.h"

#include "app/CommandHost.h"
#include "app/ExceptClass.h"
#include "app/MainMenus.h"
#include "app/ProgramContext.h"
#include "common/ErrorLogService.h"
#include "controls/MenuImages.h"
#include "controls/WindowHelpers.h"
#include "picture/document/TitleDocument.h"
#include "settings/LangText.h"
#include "settings/uDataTexts.h"
#include "title/TitleChoosers.h"

#include <QAction>
#include <QMenu>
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

// Shows whether the item stands for the document's look (the property tells it to tests and
// to accessibility; the document alone holds the look).
void mark(QAction* item, bool marked, int ownImage) {
    item->setProperty("marked", marked);
    item->setIcon(MenuImage(marked ? kMarkImage : ownImage));
}

} // namespace

tTitleCommands::tTitleCommands(tCommandHost& host, tTitleDocument& document, tProgramContext& context,
                               tMainMenus& menus, std::unique_ptr<tFontChooser> fonts, QObject* parent)
    : QObject(parent), host_(host), document_(document), context_(context), menus_(menus),
      fonts_(std::move(fonts)) {
    connectItems();
    connect(&document_, &tTitleDocument::lookChanged, this, &tTitleCommands::showLook);
    showLook();
}

void tTitleCommands::showLook() {
    const tTitleSettings& look = document_.look();
    MarkAlignment(look.Alignment & 0xFF);
    MarkLocation(look.Location);
}

tTitleCommands::~tTitleCommands() = default;

void tTitleCommands::setFontChooser(std::unique_ptr<tFontChooser> fonts) {
    fonts_ = std::move(fonts);
}

void tTitleCommands::connectItems() {
    tMainMenus& menus = menus_;
    ErrorLogService& log = context_.logger;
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
        mark(menus_.action(kAlignmentItems[tag]), tag == alignment, kAlignmentImage + tag);
}

void tTitleCommands::MarkLocation(int location) {
    for (int tag = 0; tag < 2; ++tag)
        mark(menus_.action(kLocationItems[tag]), tag == location, kLocationImage + tag);
}

void tTitleCommands::pmFontClick() {
    tTitleDocument& document = document_;
    const std::optional<tTitleFont> chosen =
        fonts_->ChooseFont(TitleFontOf(document.look()), host_.dialogParent());
    if (!chosen)
        return;
    // The settings file first: a refused write leaves the preview and the next saved file as
    // they were (the settings in memory keep the change).
    uData::tProgramSettings& settings = context_.settings;
    ApplyTitleFont(settings.Title, *chosen);
    context_.settingsFile.SaveFontSettings(settings);
    tWorkModeScope forming(host_, tWorkMode::Forming);
    document.setTitleFont(*chosen);
}

void tTitleCommands::AlignmentClick(QAction* sender) {
    const int alignment = sender->data().toInt();
    if (alignment == (document_.look().Alignment & 0xFF))
        return; // the chosen alignment again: nothing at all
    context_.settings.Title.Alignment = alignment;
    document_.setAlignment(alignment);
    host_.RevealTitle(true, false);
    context_.settingsFile.SaveAlignmentSettings(context_.settings);
}

void tTitleCommands::LocationClick(QAction* sender) {
    const int location = sender->data().toInt();
    if (location == document_.look().Location)
        return;
    context_.settings.Title.Location = std::uint8_t(location);
    host_.RevealTitle(false, true);
    context_.settingsFile.SaveAlignmentSettings(context_.settings);
    // The strip moves to the other side, an edit.
    tWorkModeScope forming(host_, tWorkMode::Forming);
    document_.setLocation(std::uint8_t(location));
}

void tTitleCommands::pmColorClick(QAction* sender) {
    const int tag = sender->data().toInt();
    if (tag != kCustomColor) {
        takeBackground(tag);
        return;
    }
    if (const std::optional<tColor> chosen = host_.colorChooser().ChooseColor(host_.dialogParent()))
        takeBackground(*chosen);
}

void tTitleCommands::pmBorderClick() {
    takeBackground(document_.look().BorderColor);
}

void tTitleCommands::takeBackground(int color) {
    context_.settings.Title.Background = color;
    context_.settingsFile.SaveBackgroundSetting(context_.settings);
    document_.setBackground(color);
}

void tTitleCommands::pmDefaultClick() {
    // The border comes back in memory only: [Text] is written, [Border] keeps what it holds.
    context_.settings.Title = uData::DefaultTitleSettings;
    context_.settingsFile.SaveTitleSettings(context_.settings);
    host_.ShowTitlePrompt();
    {
        tWorkModeScope forming(host_, tWorkMode::Forming);
        document_.resetLook();
    }
    host_.RevealTitle(true, true);
}

void tTitleCommands::btnTextClick() {
    if (host_.RefuseWhenBusy())
        return;
    QToolButton* button = menus_.button(tToolButton::Text, context_.settings.Language);
    TavoUnit::PopupUnderButton(button, menus_.pmText(), false, kTitleMenuWidth);
}

void tTitleCommands::lblTextClick() {
    host_.FocusTitle();
}
