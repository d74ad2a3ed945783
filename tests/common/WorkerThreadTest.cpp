#include "common/WorkerThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

TEST(WorkerThread, WhatTheBodyThrowsReachesTheJoiningThreadInsteadOfEndingTheProcess) {
    tWorkerThread worker([] { throw std::bad_alloc(); });
    EXPECT_THROW(worker.join(), std::bad_alloc);
    EXPECT_NO_THROW(worker.join()); // thrown once, then the thread is simply done
}

TEST(WorkerThread, ADestroyedWorkerHasFinishedItsWork) {
    std::atomic<int> steps{0};
    {
        tWorkerThread worker([&] {
            for (int i = 0; i < 1000; ++i)
                ++steps;
        });
    } // the caller's data may go now: the destructor joined
    EXPECT_EQ(steps.load(), 1000);
}

namespace {

// Makes the n-th thread start from now on fail as the system would, for as long as it lives.
struct FailingStart {
    explicit FailingStart(int n) {
        tWorkerThread::startHook = [this, n] {
            if (++starts == n)
                throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        };
    }
    ~FailingStart() { tWorkerThread::startHook = nullptr; }
    int starts = 0;
};

} // namespace

TEST(WorkerGroup, AThreadThatCannotStartLetsTheRunningOnesGoAndJoinsThem) {
    std::mutex mutex;
    std::condition_variable changed;
    bool stopped = false;
    std::atomic<int> ended{0};
    const auto waitForStop = [&] {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return stopped; });
        ++ended;
    };
    {
        const FailingStart third(3);
        tWorkerGroup group([&] {
            const std::lock_guard lock(mutex);
            stopped = true;
            changed.notify_all();
        });
        group.start(waitForStop);
        group.start(waitForStop);
        EXPECT_THROW(group.start(waitForStop), std::system_error);
        EXPECT_EQ(group.size(), 2u);
    } // without the stop the two would wait for ever; unjoined, they would end the process
    EXPECT_EQ(ended.load(), 2);
}

TEST(WorkerGroup, JoinAllEndsEveryThreadAndThrowsTheFirstError) {
    std::atomic<int> done{0};
    tWorkerGroup group;
    group.start([&] { ++done; });
    group.start([&] {
        ++done;
        throw std::runtime_error("second");
    });
    group.start([&] { ++done; });
    EXPECT_THROW(group.joinAll(), std::runtime_error);
    EXPECT_EQ(done.load(), 3);
    EXPECT_EQ(group.size(), 0u);
}

// Every part is done once, whether its thread started or not: a part no thread took is done on
// this thread before share 0, which may wait for the others; the first error comes back after all
// have ended.
TEST(ForEachShare, EveryShareRunsOnceAndTheSharesNoThreadTookComeBeforeShareZero) {
    for (const int failing : {0, 1, 3, 100}) {
        SCOPED_TRACE(failing);
        std::mutex mutex;
        std::vector<int> order;
        tWorkerThread::startHook = [&, starts = 0]() mutable {
            if (++starts <= failing)
                throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        };
        const std::thread::id self = std::this_thread::get_id();
        std::atomic<int> here{0};
        ForEachShare(6, [&](int part) {
            here += std::this_thread::get_id() == self;
            const std::lock_guard lock(mutex);
            order.push_back(part);
        });
        tWorkerThread::startHook = nullptr;
        std::vector<int> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5}));
        EXPECT_EQ(here.load(), 1 + std::min(failing, 5));
        if (failing >= 5) {
            EXPECT_EQ(order.back(), 0); // all here: share 0 last
        }
    }
    std::atomic<int> ran{0};
    EXPECT_THROW(ForEachShare(4,
                              [&](int part) {
                                  ++ran;
                                  if (part == 2)
                                      throw std::runtime_error("share 2");
                              }),
                 std::runtime_error);
    EXPECT_EQ(ran.load(), 4);
}
