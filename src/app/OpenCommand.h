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

    void OpenClick(const QString& givenFile = {});

    // The open dialog; tests put their own chooser here. An empty answer is a cancel.
    void setOpenChooser(std::function<QString()> chooser) { openChooser_ = std::move(chooser); }

private:
    QString chooseOpenFile();
    bool LoadPictureInto(const QString& path, QImage& picture);
    bool askOverUnsavedChanges();

    tCommandHost& host_;
    tTitleDocument& document_;
    tProgramContext& context_;
    QString lastOpenFile_;
    std::function<QString()> openChooser_;
};
