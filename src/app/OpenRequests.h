#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;

// "Open with" while the program runs: a second copy started with a file hands the file to the
// first one, which opens it as its Open command does, instead of showing only that it runs.
// The first copy listens on a socket in the user's private runtime folder and takes requests
// only from processes of its own user.
class tOpenRequests : public QObject {
    Q_OBJECT
public:
    explicit tOpenRequests(QObject* parent = nullptr);
    ~tOpenRequests() override;

    // Listens in folder (a stale socket of a copy that ended is replaced); false when it cannot.
    bool listen(const QString& folder);

signals:
    // A file another copy was asked to open: its absolute path.
    void openRequested(const QString& path);

private:
    void takeConnection();

    std::unique_ptr<QLocalServer> server_;
};

// From the second copy: hands path (made absolute here) to the copy listening in folder and
// waits for it to take it. False when no copy listens or it did not answer within timeoutMs.
bool HandToRunningCopy(const QString& folder, const QString& path, int timeoutMs = 5000);
