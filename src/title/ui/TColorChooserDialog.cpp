/*
 * Runs Qt's colour dialog on the remembered colour, relabels its buttons and remembers the new
 * colour only when it is confirmed.
 */
#include "title/ui/TColorChooserDialog.h"

#include "settings/LangText.h"
#include "settings/TavoLanguage.h"
#include "title/TitleLayout.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>

std::optional<tColor> tColorChooserDialog::ChooseColor(QWidget* parent) {
    QColorDialog dialog(QColor(ColorToRgb(current_)), parent);
    dialog.setOption(QColorDialog::DontUseNativeDialog, true);
    dialog.setObjectName(QStringLiteral("ColorDialog"));
    // The dialog's own "OK" and "Cancel" become the program's "Set" and "Close".
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
            ok->setText(Lang(TavoLanguage::txtSet));
        if (QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel))
            cancel->setText(Lang(TavoLanguage::txtClose));
    }
    // exec blocks until the dialog closes, so the hook is queued beforehand and runs inside the
    // dialog's own event loop. With the dialog as context, the call is dropped if the dialog is
    // gone.
    if (hook_)
        QTimer::singleShot(0, &dialog, [this, &dialog] { hook_(dialog); });
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    current_ = ColorOfRgb(dialog.selectedColor().rgb());
    return current_;
}
