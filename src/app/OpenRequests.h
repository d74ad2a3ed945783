#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>

class QLocalSocket;
class QSocketNotifier;

// "Open with" while the program runs: a second copy started with a file hands the file to the
// first one, which opens it as its Open command does, instead of showing only that it runs.
// The first copy listens on a socket in the user's private runtime folder and takes requests
// only from processes of its own user. A client has a few seconds to say what it wants and a
// request's size is capped; the oldest client makes room when too many are open at once, and
// the socket keeps listening when taking a client fails (no descriptor to be had for a moment),
// so that idle or hostile clients cannot shut "Open with" for the rest of the session.
class tOpenRequests : public QObject {
    Q_OBJECT
public:
    // accepting: whether a file may be taken now; when not, the other copy gets no answer and
    // shows that the program runs instead.
    explicit tOpenRequests(std::function<bool()> accepting, QObject* parent = nullptr);
    ~tOpenRequests() override;

    // Listens in folder (a stale socket of a copy that ended is replaced); false when it cannot.
    bool listen(const QString& folder);

    // How long a client may keep its request waiting, and how many are served at once.
    static constexpr int kIdleMs = 3000;
    static constexpr int kMaxClients = 16;

signals:
    // A file another copy was asked to open: its absolute path.
    void openRequested(const QString& path);

private:
    void takeConnections();
    void serve(QLocalSocket* client);
    void stopListening();

    std::function<bool()> accepting_;
    int listening_ = -1;
    QString socketPath_;
    std::unique_ptr<QSocketNotifier> notifier_;
    QTimer retry_;                      // listens again after taking a client failed
    std::deque<QLocalSocket*> clients_; // oldest first; owned as children
};

// From the second copy: hands path (made absolute here) to the copy listening in folder and
// waits for it to take it. A copy that is starting gets until timeoutMs to listen. False when no
// copy took it within timeoutMs.
bool HandToRunningCopy(const QString& folder, const QString& path, int timeoutMs = 5000);
