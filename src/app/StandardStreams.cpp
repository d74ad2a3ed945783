#include "app/StandardStreams.h"

#include "picture/PictureErrors.h"
#include "picture/codecs/CodecTable.h"

#include <QIODevice>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <new>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace TavoUnitGraphics;

namespace StandardStreams {

namespace {

bool closedAtStart[3] = {false, false, false};

QString SystemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// One read or write of fd, made again when a signal interrupted it or when the descriptor,
// handed over non-blocking, says EAGAIN where a blocking one would have waited (it is waited
// for here). What is left: the count, or -1 with errno set.
template <class Call> ssize_t Patiently(int fd, short events, Call call) {
    for (;;) {
        const ssize_t done = call();
        if (done >= 0)
            return done;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return -1;
        pollfd one{fd, events, 0};
        while (::poll(&one, 1, -1) < 0 && errno == EINTR) {
        }
    }
}

// The signatures are told by their first bytes: this many (a BMP's header size included).
constexpr qsizetype kSignatureBytes = 18;

QByteArray ReadAll() {
    QByteArray data;
    // A file given as standard input says how large it is: read into room of that size, once
    // its first bytes show a picture.
    struct stat info {};
    const qint64 given = ::fstat(STDIN_FILENO, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
                                 info.st_size <= kMaxFileBytes
                             ? qint64(info.st_size)
                             : 0;
    constexpr qint64 kPart = qint64(1) << 20;
    QByteArray part(kPart, Qt::Uninitialized);
    bool signatureSeen = false;
    for (;;) {
        const ssize_t got = Patiently(STDIN_FILENO, POLLIN,
                                      [&] { return ::read(STDIN_FILENO, part.data(), std::size_t(kPart)); });
        if (got < 0)
            throw PictureReadError("Cannot read", QStringLiteral("standard input"), SystemReason(errno));
        if (got == 0)
            break;
        if (data.size() + got > kMaxFileBytes)
            throw NotAPicture(QStringLiteral("too large for a picture"));
        data.append(part.constData(), got);
        // Whatever is not a picture is refused at its first bytes, not after a gigabyte of it.
        if (!signatureSeen && data.size() >= kSignatureBytes) {
            if (FormatOfSignature(data) == tPictureFormat::Unknown)
                throw NotAPicture(QStringLiteral("not a picture kind the program reads"));
            signatureSeen = true;
            data.reserve(qsizetype(std::max(given, qint64(data.size()))));
        }
    }
    if (data.isEmpty())
        throw NotAPicture(QStringLiteral("standard input is empty"));
    if (!signatureSeen && FormatOfSignature(data) == tPictureFormat::Unknown)
        throw NotAPicture(QStringLiteral("not a picture kind the program reads"));
    return data;
}

} // namespace

void OpenClosedOnes() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free number is taken: this one, as those below it are open by now.
        const int opened = ::open("/dev/null", O_RDWR);
        if (opened < 0)
            continue;
        if (opened != fd) { // cannot happen while the lower ones are open; never keep a stray
            ::close(opened);
            continue;
        }
        closedAtStart[fd] = true;
    }
}

void CheckOutputOpen() {
    if (closedAtStart[STDOUT_FILENO])
        throw PictureWriteError("Cannot write", QStringLiteral("standard output"),
                                QStringLiteral("it is closed"));
}

QByteArray ReadInput() {
    try {
        return ReadAll();
    } catch (const std::bad_alloc&) {
        throw PictureReadError("Cannot read", QStringLiteral("standard input"),
                               QStringLiteral("not enough memory"));
    }
}

void CopyToOutput(QIODevice& from) {
    // A reader that goes away is a failed write, not a signal that ends the program mid-way.
    std::signal(SIGPIPE, SIG_IGN);
    CheckOutputOpen();
    if (!from.seek(0))
        throw PictureWriteError("Cannot write", QStringLiteral("standard output"), from.errorString());
    constexpr qint64 kPart = qint64(1) << 20;
    QByteArray part(kPart, Qt::Uninitialized);
    for (;;) {
        const qint64 got = from.read(part.data(), kPart);
        if (got < 0)
            throw PictureWriteError("Cannot write", QStringLiteral("standard output"), from.errorString());
        if (got == 0)
            return;
        for (qint64 done = 0; done < got;) {
            const ssize_t put = Patiently(STDOUT_FILENO, POLLOUT, [&] {
                return ::write(STDOUT_FILENO, part.constData() + done, std::size_t(got - done));
            });
            if (put < 0)
                throw PictureWriteError("Cannot write", QStringLiteral("standard output"),
                                        SystemReason(errno));
            done += put;
        }
    }
}

} // namespace StandardStreams
