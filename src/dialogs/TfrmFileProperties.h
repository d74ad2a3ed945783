#pragma once

#include <QDialog>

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
