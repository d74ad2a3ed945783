#include "picture/FileTypesByName.h"

#include <QFileDialog>
#include <QFileIconProvider>
#include <QMimeDatabase>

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

} // namespace

void JudgeFileTypesByName(QFileDialog& dialog) {
    static TypesByName provider; // the dialogs do not own their provider; it lives for the run
    dialog.setIconProvider(&provider);
}
