#include "app/OpenRequests.h"

#include "common/NativeName.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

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

tOpenRequests::tOpenRequests(QObject* parent) : QObject(parent) {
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
            socket->write(&kTaken, 1);
            socket->flush();
            socket->disconnectFromServer();
            if (QFileInfo(path).isAbsolute())
                emit openRequested(path);
        });
    }
}

bool HandToRunningCopy(const QString& folder, const QString& path, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(SocketPath(folder));
    if (!socket.waitForConnected(timeoutMs))
        return false;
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
