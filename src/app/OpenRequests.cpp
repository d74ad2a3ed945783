#include "app/OpenRequests.h"

#include "common/NativeName.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSocketNotifier>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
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
    retry_.setSingleShot(true);
    retry_.setInterval(1000);
    connect(&retry_, &QTimer::timeout, this, [this] {
        if (notifier_)
            notifier_->setEnabled(true);
    });
}

tOpenRequests::~tOpenRequests() {
    stopListening();
    // The clients go first, while the list their ends look in is still there.
    for (QLocalSocket* client : std::exchange(clients_, {}))
        delete client;
    qDeleteAll(findChildren<QLocalSocket*>(Qt::FindDirectChildrenOnly));
}

void tOpenRequests::stopListening() {
    notifier_.reset();
    if (listening_ >= 0) {
        ::close(listening_);
        listening_ = -1;
        ::unlink(QFile::encodeName(socketPath_).constData());
    }
}

bool tOpenRequests::listen(const QString& folder) {
    stopListening();
    socketPath_ = SocketPath(folder);
    const QByteArray name = QFile::encodeName(socketPath_);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (name.size() >= qsizetype(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
    listening_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listening_ < 0)
        return false;
    // Only the copy holding the instance lock gets here: a socket left there is a dead copy's.
    ::unlink(name.constData());
    if (::bind(listening_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(name.constData(), 0600) != 0 || ::listen(listening_, kMaxClients) != 0) {
        ::close(listening_);
        listening_ = -1;
        return false;
    }
    notifier_ = std::make_unique<QSocketNotifier>(listening_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &tOpenRequests::takeConnections);
    return true;
}

void tOpenRequests::takeConnections() {
    for (;;) {
        const int fd = ::accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                // No descriptor to be had just now: the client waits in the queue, and the
                // socket is asked again in a moment instead of at once and forever.
                notifier_->setEnabled(false);
                retry_.start();
            }
            return;
        }
        auto client = std::make_unique<QLocalSocket>(this);
        if (!client->setSocketDescriptor(fd)) {
            ::close(fd);
            continue;
        }
        if (!PeerIsThisUser(*client))
            continue; // the socket closes its descriptor as it goes
        if (clients_.size() >= std::size_t(kMaxClients)) {
            QLocalSocket* oldest = clients_.front();
            clients_.pop_front();
            oldest->abort();
            oldest->deleteLater();
        }
        clients_.push_back(client.get());
        serve(client.release()); // a child of this object from now on
    }
}

void tOpenRequests::serve(QLocalSocket* client) {
    const auto done = [this, client] {
        const auto at = std::find(clients_.begin(), clients_.end(), client);
        if (at == clients_.end())
            return; // made room for another already
        clients_.erase(at);
        client->deleteLater();
    };
    auto* idle = new QTimer(client);
    idle->setSingleShot(true);
    connect(idle, &QTimer::timeout, client, [client, done] {
        client->abort(); // said nothing, or not all, in time
        done();
    });
    idle->start(kIdleMs);
    connect(client, &QLocalSocket::disconnected, client, done);
    auto request = std::make_shared<QByteArray>();
    connect(client, &QLocalSocket::readyRead, this, [this, client, request, done] {
        *request += client->read(kMaxRequest + 1 - request->size());
        const qsizetype end = request->indexOf(kEnd);
        if (end < 0) {
            if (request->size() > kMaxRequest) {
                client->abort();
                done();
            }
            return;
        }
        const QString path = TavoUnit::DecodeNativeName(request->left(end));
        if (!QFileInfo(path).isAbsolute() || (accepting_ && !accepting_())) {
            client->abort(); // not taken: the other copy says that the program runs
            done();
            return;
        }
        client->write(&kTaken, 1);
        client->flush();
        client->disconnectFromServer();
        emit openRequested(path);
    });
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
