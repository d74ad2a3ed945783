#include "common/WorkerThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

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
