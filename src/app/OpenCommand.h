#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QImage;
class tCommandHost;
class tTitleDocument;
struct tProgramContext;

// Open: the busy check, the warning over unsaved changes, the open dialog (or a given file: the
// command line and a dropped file), reading the picture, and the fresh preview. A failure leaves
// the window showing what it showed before.
class tOpenCommand : public QObject {
    Q_OBJECT
public:
    tOpenCommand(tCommandHost& host, tTitleDocument& document, tProgramContext& context,
                 QObject* parent = nullptr);

    // What a file that cannot be read (missing, unreadable) brings: the handler of unexpected
    // errors, as for a file chosen in the dialog, or Open's "Load failed", for a file another
    // copy handed over.
    enum class tUnreadable { Unexpected, LoadFailed };
    void OpenClick(const QString& givenFile = {}, tUnreadable unreadable = tUnreadable::Unexpected);

    // The open dialog; tests put their own chooser here. An empty answer is a cancel.
    void setOpenChooser(std::function<QString()> chooser) { openChooser_ = std::move(chooser); }

private:
    QString chooseOpenFile();
    bool LoadPictureInto(const QString& path, QImage& picture, tUnreadable unreadable);
    void ShowLoadFailed(const QString& path);
    bool askOverUnsavedChanges();

    tCommandHost& host_;
    tTitleDocument& document_;
    tProgramContext& context_;
    QString lastOpenFile_;
    std::function<QString()> openChooser_;
};
