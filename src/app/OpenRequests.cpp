#include "app/OpenRequests.h"

#include "common/NativeName.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <sys/socket.h>
#include <unistd.h>

namespace {

QString SocketPath(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("ornalis.open"));
}

// A request is the path's bytes as the system names the file, ended by a NUL (which no path
// holds); the answer is one byte.
constexpr char kEnd = '\0';
constexpr char kTaken = '1';
constexpr qsizetype kMaxRequest = 64 * 1024;

// Whether the process at the other end runs as this user: the folder is private already, this
// holds also where it is not.
bool PeerIsThisUser(const QLocalSocket& socket) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           peer.uid == ::getuid();
}

} // namespace

tOpenRequests::tOpenRequests(std::function<bool()> accepting, QObject* parent)
    : QObject(parent), accepting_(std::move(accepting)) {
}

tOpenRequests::~tOpenRequests() = default;

bool tOpenRequests::listen(const QString& folder) {
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    const QString path = SocketPath(folder);
    // Only the copy holding the instance lock gets here: a socket left there is a dead copy's.
    QLocalServer::removeServer(path);
    if (!server_->listen(path)) {
        server_.reset();
        return false;
    }
    connect(server_.get(), &QLocalServer::newConnection, this, &tOpenRequests::takeConnection);
    return true;
}

void tOpenRequests::takeConnection() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!PeerIsThisUser(*socket)) {
            socket->abort();
            continue;
        }
        auto request = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, request] {
            *request += socket->readAll();
            if (request->size() > kMaxRequest) {
                socket->abort();
                return;
            }
            const qsizetype end = request->indexOf(kEnd);
            if (end < 0)
                return;
            const QString path = TavoUnit::DecodeNativeName(request->left(end));
            if (!QFileInfo(path).isAbsolute() || (accepting_ && !accepting_())) {
                socket->abort(); // not taken: the other copy says that the program runs
                return;
            }
            socket->write(&kTaken, 1);
            socket->flush();
            socket->disconnectFromServer();
            emit openRequested(path);
        });
    }
}

bool HandToRunningCopy(const QString& folder, const QString& path, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    // The first copy listens only once its window is made: copies started together ("Open with"
    // on several files) try again until then.
    for (;;) {
        socket.connectToServer(SocketPath(folder));
        if (socket.waitForConnected(int(deadline.remainingTime())))
            break;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(100);
    }
    QByteArray request = TavoUnit::EncodeNativeName(QFileInfo(path).absoluteFilePath());
    request += kEnd;
    socket.write(request);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    while (socket.bytesAvailable() < 1)
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
    char answer = 0;
    return socket.read(&answer, 1) == 1 && answer == kTaken;
}
