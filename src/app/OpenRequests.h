#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QLocalServer;

// "Open with" while the program runs: a second copy started with a file hands the file to the
// first one, which opens it as its Open command does, instead of showing only that it runs.
// The first copy listens on a socket in the user's private runtime folder and takes requests
// only from processes of its own user.
class tOpenRequests : public QObject {
    Q_OBJECT
public:
    // accepting: whether a file may be taken now; when not, the other copy gets no answer and
    // shows that the program runs instead.
    explicit tOpenRequests(std::function<bool()> accepting, QObject* parent = nullptr);
    ~tOpenRequests() override;

    // Listens in folder (a stale socket of a copy that ended is replaced); false when it cannot.
    bool listen(const QString& folder);

signals:
    // A file another copy was asked to open: its absolute path.
    void openRequested(const QString& path);

private:
    void takeConnection();

    std::function<bool()> accepting_;
    std::unique_ptr<QLocalServer> server_;
};

// From the second copy: hands path (made absolute here) to the copy listening in folder and
// waits for it to take it. A copy that is starting gets until timeoutMs to listen. False when no
// copy took it within timeoutMs.
bool HandToRunningCopy(const QString& folder, const QString& path, int timeoutMs = 5000);
