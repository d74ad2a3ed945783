/*
 * Lets the user pick a colour in Qt's dialog, starting from the current one, and converts between
 * tColor and QColor on the way in and out. An accepted choice becomes the new current colour and
 * is returned; otherwise the result is empty.
 */
#include "title/TColorChooserDialog.h"

#include "settings/LangText.h"
#include "settings/TavoLanguage.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>

// Red sits in the lowest byte, the reverse of the usual 0xRRGGBB. So 0x000080 gives red 128 with
// no green or blue, and bits above the lower 24 are ignored.
QColor QColorOf(tColor color) {
    const auto c = static_cast<std::uint32_t>(color);
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Undoes QColorOf for 24-bit colours: red 128 alone becomes 0x000080 again. Alpha is not kept.
tColor ColorOfQColor(const QColor& color) {
    return tColor(color.red() | (color.green() << 8) | (color.blue() << 16));
}

std::optional<tColor> tColorChooserDialog::ChooseColor(QWidget* parent) {
    QColorDialog dialog(QColorOf(current_), parent);
    // Qt's own dialog is made of widgets, so its button box can be found and relabelled below; a
    // native one offers no such child.
    dialog.setOption(QColorDialog::DontUseNativeDialog, true);
    dialog.setObjectName(QStringLiteral("ColorDialog"));
    // The dialog's own "OK" and "Cancel" become the program's "Set" and "Close".
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
            ok->setText(Lang(TavoLanguage::txtSet));
        if (QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel))
            cancel->setText(Lang(TavoLanguage::txtClose));
    }
    // The zero timer fires only once exec() runs its event loop, so the hook meets a dialog that
    // is already running. Calling it directly would come too early. With the dialog as context,
    // the call is dropped if the dialog is destroyed first.
    if (hook_)
        QTimer::singleShot(0, &dialog, [this, &dialog] { hook_(dialog); });
    // Leaving here keeps current_ as it was, so the next call starts from the last accepted
    // colour.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    current_ = ColorOfQColor(dialog.selectedColor());
    return current_;
}
