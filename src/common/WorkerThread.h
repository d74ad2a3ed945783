#pragma once

#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <unistd.h>

// The processors online, at least one.
inline int OnlineProcessors() {
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? int(std::min<long>(online, 256)) : 1;
}

// The threads one picture's work is split over: one a processor, at most eight.
inline int PictureWorkers() {
    return std::min(OnlineProcessors(), 8);
}

// The one way the program runs a thread of its own.
//
// A thread whose body may fail: what it throws is kept and thrown again by join() on the thread
// that started it, instead of ending the process. The destructor joins, so a thread never
// outlives the data it works on. When no thread can be started, the constructor throws
// std::system_error and nothing runs.
class tWorkerThread {
public:
    // Tests make a start fail through this: called before each thread starts, what it throws is
    // what the constructor throws.
    static inline std::function<void()> startHook;

    template <class Body>
    explicit tWorkerThread(Body&& body)
        : thread_(start([this, body = std::forward<Body>(body)]() mutable {
              try {
                  body();
              } catch (...) {
                  error_ = std::current_exception();
              }
          })) {}
    ~tWorkerThread() {
        if (thread_.joinable())
            thread_.join();
    }
    tWorkerThread(const tWorkerThread&) = delete;
    tWorkerThread& operator=(const tWorkerThread&) = delete;

    void join() {
        if (thread_.joinable())
            thread_.join();
        if (error_)
            std::rethrow_exception(std::exchange(error_, nullptr));
    }

private:
    template <class Run> static std::thread start(Run&& run) {
        if (startHook)
            startHook();
        return std::thread(std::forward<Run>(run));
    }

    std::exception_ptr error_; // before the thread: set up before the body can run
    std::thread thread_;
};

// Threads started one by one that end together: when the group goes before joinAll (a later
// thread could not start, or the starter failed), stop() first lets bodies that may be waiting
// go, then every thread is joined. Nothing started is ever left running or unjoined.
class tWorkerGroup {
public:
    explicit tWorkerGroup(std::function<void()> stop = {}) : stop_(std::move(stop)) {}
    ~tWorkerGroup() {
        if (!workers_.empty() && stop_)
            stop_();
        workers_.clear(); // joins each
    }
    tWorkerGroup(const tWorkerGroup&) = delete;
    tWorkerGroup& operator=(const tWorkerGroup&) = delete;

    // Throws std::system_error when the thread cannot start; the ones running go on.
    template <class Body> void start(Body&& body) {
        workers_.push_back(std::make_unique<tWorkerThread>(std::forward<Body>(body)));
    }
    std::size_t size() const { return workers_.size(); }
    // Joins every thread; the first error a body threw is thrown here, after all have ended.
    void joinAll() {
        std::exception_ptr first;
        for (auto& worker : workers_) {
            try {
                worker->join();
            } catch (...) {
                if (!first)
                    first = std::current_exception();
            }
        }
        workers_.clear();
        if (first)
            std::rethrow_exception(first);
    }

private:
    std::function<void()> stop_;
    std::vector<std::unique_ptr<tWorkerThread>> workers_;
};

// The one way work is split over threads: share(i) for every i in [0, shares), share 0 on this
// thread and each other share on a thread of its own. A share that no thread could be started
// for is done on this thread, before share 0, so the work is always done, if more slowly (share 0
// may be the one that waits for the others' results). Returns once every share has ended; the
// first error a share threw is thrown here then. stop, when given, is called should this
// thread's own work fail while other shares run, so that shares waiting for it can end.
template <class Share> void ForEachShare(int shares, Share&& share, std::function<void()> stop = {}) {
    std::vector<int> here;
    {
        tWorkerGroup group(std::move(stop));
        for (int i = 1; i < shares; ++i) {
            try {
                group.start([&share, i] { share(i); });
            } catch (const std::system_error&) {
                here.push_back(i);
            }
        }
        if (shares > 0)
            here.push_back(0);
        for (const int i : here)
            share(i); // a throw: the group stops and joins the others on the way out
        group.joinAll();
    }
}
