/*
 * Measures named actions with one timer each, kept in a hash from Begin until End or Cancel
 * removes it.
 */
#include "common/TimingHook.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>

namespace TavoUnit::TimingHook {

namespace {

// Only the GUI thread begins and ends actions.
QHash<QByteArray, QElapsedTimer>& running() {
    static QHash<QByteArray, QElapsedTimer> timers;
    return timers;
}

QString timingsFile() {
    return qEnvironmentVariable("ORNALIS_TIMINGS");
}

} // namespace

void Begin(const char* action) {
    if (timingsFile().isEmpty())
        return;
    // Beginning an action that already runs restarts its timer.
    running()[action].start();
}

void End(const char* action) {
    const auto timer = running().constFind(action);
    if (timer == running().constEnd())
        return;
    // The time is read before the entry is removed, which ends the iterator's validity, and before
    // the file is opened, so writing is not measured.
    const double ms = double(timer->nsecsElapsed()) / 1e6;
    running().remove(action);
    QFile file(timingsFile());
    if (file.open(QIODevice::Append | QIODevice::Text))
        file.write(QByteArray(action) + ' ' + QByteArray::number(ms, 'f', 1) + '\n');
}

void Cancel(const char* action) {
    running().remove(action);
}

} // namespace TavoUnit::TimingHook
