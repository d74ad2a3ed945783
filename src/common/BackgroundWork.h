#pragma once

#include "common/WorkerThread.h"

#include <QEventLoop>
#include <QMetaObject>

#include <functional>
#include <optional>
#include <system_error>

// A long operation of the window (a load, a save) runs on a thread of its own while this thread
// goes on turning its event loop: the window repaints, the hourglass turns, and a command given
// meanwhile is answered at once (refused, as the operation holds Busy) instead of after it.
// What the work throws is thrown here once it has ended, so callers keep their one error path.
//
// The work must not touch what the event loop may change meanwhile: it gets its own copies
// (QImage copies share their pixels and detach on a write) or data nobody else reaches.
struct tBackgroundWork {
    // Tests slow an operation down through this: called on the worker before the work.
    static inline std::function<void()> workerHook;
};

// flags: what the loop turns for meanwhile (all events, or, for a wait the user should not act
// in, all but the user's input).
template <class Work>
void RunWhileEventsTurn(Work&& work, QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents) {
    QEventLoop loop; // before the worker: the worker is joined before the loop goes
    const auto body = [&loop, &work] {
        // The loop is told on every way out, a throw's included.
        struct Finish {
            QEventLoop& loop;
            ~Finish() { QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection); }
        } finish{loop};
        if (tBackgroundWork::workerHook)
            tBackgroundWork::workerHook();
        work();
    };
    std::optional<tWorkerThread> worker;
    try {
        worker.emplace(body);
    } catch (const std::system_error&) {
        work(); // no thread to be had: the work is done here, with the loop still
        return;
    }
    // The quit is queued, so it cannot be missed when the work ends before the loop starts.
    // The loop also ends when the application is told to quit; the join then waits for the work.
    // A box opened meanwhile (a refusal) runs a loop of its own above this one: the operation
    // ends once the box is closed.
    loop.exec(flags);
    worker->join();
}
