#pragma once

#include <algorithm>
#include <exception>
#include <thread>
#include <utility>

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

// A thread whose body may fail: what it throws is kept and thrown again by join() on the thread
// that started it, instead of ending the process. The destructor joins, so a thread never
// outlives the data it works on.
class tWorkerThread {
public:
    template <class Body>
    explicit tWorkerThread(Body&& body)
        : thread_([this, body = std::forward<Body>(body)]() mutable {
              try {
                  body();
              } catch (...) {
                  error_ = std::current_exception();
              }
          }) {}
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
    std::exception_ptr error_; // before the thread: set up before the body can run
    std::thread thread_;
};
