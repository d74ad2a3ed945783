#pragma once

#include "settings/TitleSettings.h"

#include <optional>

class QWidget;

// The title font as the font dialog shows and returns it.
struct tTitleFont {
    QString Name;
    std::int32_t Size = 11; // points
    tFontStyle Style;
    tColor Color = clBlack;

    friend bool operator==(const tTitleFont&, const tTitleFont&) = default;
};

inline tTitleFont TitleFontOf(const tTitleSettings& settings) {
    return {settings.Name, settings.Size, settings.Style, settings.Color};
}

inline void ApplyTitleFont(tTitleSettings& settings, const tTitleFont& font) {
    settings.Name = font.Name;
    settings.Size = font.Size;
    settings.Style = font.Style;
    settings.Color = font.Color;
}

// The font dialog of the title commands: the user's choice, or nothing when cancelled.
class tFontChooser {
public:
    virtual ~tFontChooser() = default;
    virtual std::optional<tTitleFont> ChooseFont(const tTitleFont& current, QWidget* parent) = 0;
};

// The program's one colour dialog, shared by the background command and the border dialog. It
// opens on its current colour and keeps the colour last confirmed in it.
class tColorChooser {
public:
    virtual ~tColorChooser() = default;
    virtual std::optional<tColor> ChooseColor(QWidget* parent) = 0;
    virtual tColor CurrentColor() const = 0;
    virtual void SetCurrentColor(tColor color) = 0;
};
