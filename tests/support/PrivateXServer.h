/*
 * Starts a virtual X server for as long as the object lives and runs xdotool against it, one short
 * process per question or key press. The constructor blocks until the server reports its display
 * number. That number, kept as a display name, is what points each later xdotool call at this
 * server, so check that display() is not empty before using the rest.
 */
#pragma once

// An X server of the test's own (Xvfb) and xdotool to look at windows and press keys on them.

#include <QList>
#include <QMap>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QString>

namespace {

class XServer {
public:
    struct Window {
        QString id;
        QString name;
        QRect geometry;
        // Compares id, name and geometry together, so a window that only moved or was renamed
        // counts as different.
        friend bool operator==(const Window&, const Window&) = default;
    };

    XServer() {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            return;
        // -displayfd 1: the server picks a free display and writes its number once it is ready.
        server_.start(QStringLiteral("Xvfb"),
                      {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                       QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                       QStringLiteral("tcp")});
        QByteArray number;
        // The number may come in pieces, so reading goes on to the newline. The 10 seconds apply
        // to each wait, and a server that exits early ends the loop too.
        while (!number.contains('\n') && server_.waitForReadyRead(10000))
            number += server_.readAllStandardOutput();
        if (number.trimmed().isEmpty())
            return;
        // Output of "99\n" becomes ":99".
        display_ = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
    }

    ~XServer() {
        if (server_.state() != QProcess::NotRunning) {
            server_.terminate();
            server_.waitForFinished(5000);
        }
    }

    // Empty when there is no X server to be had.
    const QString& display() const { return display_; }

    QString xdotool(const QStringList& arguments) const {
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Set for the child alone: the test's own DISPLAY stays as it was.
        env.insert(QStringLiteral("DISPLAY"), display_);
        tool.setProcessEnvironment(env);
        tool.start(QStringLiteral("xdotool"), arguments);
        tool.waitForFinished(10000);
        // A failed or timed-out call is not reported as such; it usually shows as empty text.
        return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    }

    // The process's windows that are mapped now.
    QList<Window> windows(qint64 pid) const {
        QList<Window> list;
        const QString ids = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                     QStringLiteral("--pid"), QString::number(pid)});
        for (const QString& id : ids.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            QMap<QString, int> shell; // X=, Y=, WIDTH=, HEIGHT=
            const QString geometry =
                xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id});
            for (const QString& line : geometry.split(QLatin1Char('\n')))
                shell.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1).toInt());
            // A window that closes between the calls gives no geometry lines, and the missing keys
            // read as 0: it is still listed, with an empty rectangle.
            list.append({id, xdotool({QStringLiteral("getwindowname"), id}),
                         QRect(shell.value(QStringLiteral("X")), shell.value(QStringLiteral("Y")),
                               shell.value(QStringLiteral("WIDTH")), shell.value(QStringLiteral("HEIGHT")))});
        }
        return list;
    }

private:
    QProcess server_;
    QString display_;
};

} // namespace
