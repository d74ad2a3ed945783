#include "picture/ui/TSavePictureDialog.h"

#include "controls/WindowHelpers.h"
#include "picture/codecs/CodecTable.h"
#include "picture/road/SavePicture.h"
#include "picture/ui/FileTypesByName.h"
#include "picture/ui/PicturePreview.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>

namespace {

const QStringList& saveFilters() {
    static const QStringList filters = TavoUnitGraphics::SaveFilters();
    return filters;
}

} // namespace

TSavePictureDialog::TSavePictureDialog(QWidget* parent) : QFileDialog(parent) {
    setOption(QFileDialog::DontUseNativeDialog, true);
    // The question is ours, about the name that is really written.
    setOption(QFileDialog::DontConfirmOverwrite, true);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    TavoUnit::SetNameFiltersAsWritten(*this, saveFilters());
    // A name typed without an extension gets the chosen type's.
    connect(this, &QFileDialog::filterSelected, this, &TSavePictureDialog::useTypeSuffix);
    JudgeFileTypesByName(*this);
    AttachPicturePreview(*this);
    askReplace = [this](const QString& target) {
        // Qt's own wording, so that it reads as the dialog's question.
        const QString text =
            QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?")
                .arg(QFileInfo(target).fileName());
        return QMessageBox::warning(this, windowTitle(), text, QMessageBox::Yes | QMessageBox::No,
                                    QMessageBox::No) == QMessageBox::Yes;
    };
}

std::uint8_t TSavePictureDialog::filterIndex() const {
    // The filters are the table's rows, in its order.
    const qsizetype row = saveFilters().indexOf(selectedNameFilter());
    return row < 0 ? 0 : TavoUnitGraphics::WritableCodecs()[std::size_t(row)]->saveType;
}

void TSavePictureDialog::setFilterIndex(std::uint8_t index) {
    const auto& table = TavoUnitGraphics::WritableCodecs();
    for (std::size_t row = 0; row < table.size(); ++row)
        if (table[row]->saveType == index)
            selectNameFilter(saveFilters()[qsizetype(row)]);
    useTypeSuffix();
}

void TSavePictureDialog::useTypeSuffix() {
    const QString extension = TavoUnitGraphics::SaveExtension(filterIndex());
    if (!extension.isEmpty())
        setDefaultSuffix(extension.mid(1));
}

QString TSavePictureDialog::typedFile() const {
    // Qt's dialog reads double quotes in the name box as a list of names ("a" "b"), so
    // out it's "quoted".jpg would become quoted.jpg: a name with a quote is taken as typed.
    const auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (edit && edit->text().contains(QLatin1Char('"')))
        return directory().absoluteFilePath(edit->text());
    const QStringList files = selectedFiles();
    return files.size() == 1 ? files.first() : QString();
}

QString TSavePictureDialog::chosenTarget() const {
    const QString file = typedFile();
    if (file.isEmpty())
        return {};
    return TavoUnitGraphics::TargetPathFor(file, filterIndex());
}

void TSavePictureDialog::offerName(const QString& path) {
    if (!path.isEmpty()) {
        selectFile(path);
        return;
    }
    if (auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        name->clear();
}

void TSavePictureDialog::accept() {
    replaceAgreed_ = false;
    const QString file = typedFile();
    if (!file.isEmpty() && !QFileInfo(file).isDir()) {
        const QString target = chosenTarget();
        if (!target.isEmpty() && QFileInfo::exists(target)) {
            if (askReplace && !askReplace(target))
                return; // the dialog stays open for another name
            replaceAgreed_ = true;
        }
    }
    QFileDialog::accept();
}

void TSavePictureDialog::showEvent(QShowEvent* event) {
    QFileDialog::showEvent(event);
    emit shown();
}
