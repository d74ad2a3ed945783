#pragma once

#include "title/TitleChoosers.h"

#include <functional>

class QColorDialog;

// The program's one colour dialog: Qt's own, not the desktop's, opened with its custom-colour
// part, "Set" and "Close" on its buttons in the program's language. It starts on the title's
// background colour and afterwards on the colour last confirmed in it.
class tColorChooserDialog : public tColorChooser {
public:
    explicit tColorChooserDialog(tColor start) : current_(start) {}

    std::optional<tColor> ChooseColor(QWidget* parent) override;
    tColor CurrentColor() const override { return current_; }
    void SetCurrentColor(tColor color) override { current_ = color; }

    // Called with the dialog once it shows; tests answer it here.
    void setDialogHook(std::function<void(QColorDialog&)> hook) { hook_ = std::move(hook); }

private:
    tColor current_;
    std::function<void(QColorDialog&)> hook_;
};
