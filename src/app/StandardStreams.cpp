#include "app/StandardStreams.h"

#include "picture/PictureErrors.h"

#include <QIODevice>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <unistd.h>

using namespace TavoUnitGraphics;

namespace StandardStreams {

namespace {

QString SystemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

QByteArray ReadInput() {
    QByteArray data;
    constexpr qint64 kPart = qint64(1) << 20;
    QByteArray part(kPart, Qt::Uninitialized);
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, part.data(), std::size_t(kPart));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw PictureReadError("Cannot read", QStringLiteral("standard input"), SystemReason(errno));
        if (got == 0)
            return data;
        if (data.size() + got > kMaxFileBytes)
            throw NotAPicture(QStringLiteral("too large for a picture"));
        data.append(part.constData(), got);
    }
}

void CopyToOutput(QIODevice& from) {
    // A reader that goes away is a failed write, not a signal that ends the program mid-way.
    std::signal(SIGPIPE, SIG_IGN);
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
            const ssize_t put = ::write(STDOUT_FILENO, part.constData() + done, std::size_t(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put < 0)
                throw PictureWriteError("Cannot write", QStringLiteral("standard output"),
                                        SystemReason(errno));
            done += put;
        }
    }
}

} // namespace StandardStreams
