#include "picture/ui/FileTypesByName.h"

#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QMimeDatabase>
#include <QSortFilterProxyModel>

namespace {

class TypesByName : public QFileIconProvider {
public:
    QString type(const QFileInfo& info) const override {
        if (!info.isFile())
            return QFileIconProvider::type(info); // folders, drives: nothing is read for them
        return QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension).comment();
    }
    QIcon icon(const QFileInfo& info) const override {
        if (!info.isFile())
            return QFileIconProvider::icon(info);
        return QFileIconProvider::icon(QFileIconProvider::File);
    }
};

// Folders and regular files only: a named pipe, a device or a socket is never a picture, and
// choosing one would only give a file that cannot be read.
class RegularFilesOnly : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (!files)
            return true;
        const QFileInfo info = files->fileInfo(files->index(row, 0, parent));
        return info.isDir() || info.isFile() || !info.exists();
    }
};

} // namespace

void JudgeFileTypesByName(QFileDialog& dialog) {
    static TypesByName provider; // the dialogs do not own their provider; it lives for the run
    dialog.setIconProvider(&provider);
    dialog.setProxyModel(new RegularFilesOnly(&dialog)); // the dialog's child, freed with it
}
