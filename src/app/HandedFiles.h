#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

// The files other copies hand over ("Open with" while the program runs), put to the window one
// at a time. A burst of them shows at most a box or two, not one each: while a dialog or box is
// open the newest file waits (it replaces one waiting before it), and while a load or save runs
// the burst is refused with one box.
class tHandedFiles : public QObject {
    Q_OBJECT
public:
    struct tWindow {
        std::function<bool()> closing;   // takes no file at all
        std::function<bool()> modalOpen; // a dialog or box is open over it
        std::function<bool()> busy;      // a load or save runs
        std::function<void()> refuse;    // the busy refusal's box; returns when it is closed
        std::function<void(const QString&)> open;
    };
    explicit tHandedFiles(tWindow window, QObject* parent = nullptr);

    void hand(const QString& path);

    // How often a waiting file looks again whether the dialog before it has gone.
    static constexpr int kRetryMs = 250;

private:
    void putToWindow();

    tWindow window_;
    QString waiting_;
    bool refusing_ = false; // the busy refusal's box is open: what comes meanwhile is refused by it
    QTimer retry_;
};
