#pragma once

#include <QDialog>

class MessageService;
class QFormLayout;

// A small properties window of the program's own, for desktops whose file manager offers none
// over D-Bus: name, folder, kind, size, dates and permissions of one file or folder.
class TfrmFileProperties : public QDialog {
    Q_OBJECT
public:
    explicit TfrmFileProperties(const QString& path, QWidget* parent = nullptr);

    // Opens a window that deletes itself when closed.
    static TfrmFileProperties* showFor(const QString& path);

private:
    void initGui(const QString& path);
};

namespace TavoUnit {

// The file manager's Properties of a file, or of a folder when the path ends in '/'.
// A blank or missing path is reported in the message box; otherwise the file manager is asked
// over D-Bus and, when none answers, the program's own properties window opens.
void ShowFileProperties(MessageService& messages, const QString& path);

} // namespace TavoUnit
