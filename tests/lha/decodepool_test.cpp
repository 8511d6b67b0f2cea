// The pool gives outcomes back in the order the tasks were handed over,
// wherever they ran: small decode-only tasks on the main thread at collect,
// the others on the pool's threads.
#include "decodepool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

TEST(DecodePool, OutcomesComeInOrderAndSmallDecodeOnlyTasksRunOnTheMainThread) {
    struct Case {
        enum { DecodeOnly, MakesAFile, Nothing } kind;
        uint64_t bytes;
        Decoded outcome;
        bool onMainThread;
    } cases[] = {
        {Case::DecodeOnly, 100, Decoded::Good, true},
        {Case::DecodeOnly, 1 << 20, Decoded::CrcError, false},
        {Case::MakesAFile, 100, Decoded::Damaged, false},
        {Case::Nothing, 0, Decoded::Good, true},
        {Case::DecodeOnly, 0, Decoded::UnknownMethod, true},
        {Case::MakesAFile, 1 << 20, Decoded::Good, false},
    };
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::thread::id> ranOn(std::size(cases), mainThread);
    DecodePool pool(4);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        auto task = [&ranOn, i, outcome = c.outcome] {
            ranOn[i] = std::this_thread::get_id();
            return outcome;
        };
        if (c.kind == Case::DecodeOnly) pool.submitDecodeOnly(task, c.bytes);
        else if (c.kind == Case::MakesAFile) pool.submit(task);
        else pool.submitDone();
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pool.collect().decoded, cases[i].outcome);
        EXPECT_EQ(ranOn[i] == mainThread, cases[i].onMainThread);
    }
}

TEST(DecodePool, WhatASmallTaskThrowsIsThrownAtCollect) {
    DecodePool pool(4);
    pool.submitDecodeOnly([]() -> Decoded { throw std::runtime_error("no memory"); }, 10);
    pool.submitDecodeOnly([] { return Decoded::Good; }, 10);
    EXPECT_THROW(pool.collect(), std::runtime_error);
    EXPECT_EQ(pool.collect().decoded, Decoded::Good);
}

// Many tasks of every kind and size, collected as the extraction does
// (the oldest once the window is full), some of them throwing: each runs
// once, its outcome comes back in its place, and the small ones that make
// files went to the threads in batches all the same.
TEST(DecodePool, BatchesKeepTheOrderAndRunEveryTaskOnce) {
    constexpr size_t kTasks = 2000;
    const Decoded outcomes[] = {Decoded::Good, Decoded::CrcError, Decoded::Damaged, Decoded::OutputFailed};
    const uint64_t sizes[] = {10, 5000, DecodePool::kBatchBytes / 3, DecodePool::kBatchBytes, 1 << 22};
    for (unsigned threads : {0u, 1u, 3u, 8u}) {
        SCOPED_TRACE(threads);
        const std::thread::id mainThread = std::this_thread::get_id();
        std::vector<int> runs(kTasks, 0);
        std::vector<std::thread::id> ranOn(kTasks, mainThread);
        DecodePool pool(threads);
        size_t collected = 0;
        auto collectOne = [&] {
            const size_t i = collected++;
            SCOPED_TRACE(i);
            if (i % 13 == 0) EXPECT_EQ(pool.collect().decoded, Decoded::Good);
            else if (i % 97 == 5) EXPECT_THROW(pool.collect(), std::runtime_error);
            else EXPECT_EQ(pool.collect().decoded, outcomes[i % std::size(outcomes)]);
            EXPECT_EQ(runs[i], i % 13 == 0 ? 0 : 1);
        };
        for (size_t i = 0; i < kTasks; ++i) {
            if (pool.full()) collectOne();
            auto task = [&runs, &ranOn, i, outcome = outcomes[i % std::size(outcomes)]]() -> Decoded {
                ++runs[i];
                ranOn[i] = std::this_thread::get_id();
                if (i % 97 == 5) throw std::runtime_error("no memory");
                return outcome;
            };
            if (i % 13 == 0) pool.submitDone();
            else if (i % 7 == 0) pool.submitDecodeOnly(task, sizes[i % std::size(sizes)]);
            else pool.submit(task, sizes[i % std::size(sizes)]);
        }
        while (collected < kTasks) collectOne();
        size_t onThreads = 0;
        for (size_t i = 0; i < kTasks; ++i) onThreads += ranOn[i] != mainThread;
        if (threads == 0) EXPECT_EQ(onThreads, 0u);
        else EXPECT_GT(onThreads, kTasks / 2);
    }
}

// Big tasks go to the threads as they are handed over, the last one too,
// not once the main thread collects it: the first task here finishes only
// when the last has started. (The wait is a guard against a hang, no
// measure of speed.)
TEST(DecodePool, BigTasksRunSideBySideUpToTheLast) {
    std::mutex mutex;
    std::condition_variable started;
    bool lastStarted = false;
    DecodePool pool(4);
    pool.submit([&] {
        std::unique_lock<std::mutex> lock(mutex);
        return started.wait_for(lock, std::chrono::seconds(20), [&] { return lastStarted; }) ? Decoded::Good
                                                                                              : Decoded::Damaged;
    }, 1 << 22);
    pool.submit([] { return Decoded::Good; }, 1 << 22);
    pool.submit([&] {
        std::lock_guard<std::mutex> lock(mutex);
        lastStarted = true;
        started.notify_all();
        return Decoded::CrcError;
    }, 1 << 22);
    EXPECT_EQ(pool.collect().decoded, Decoded::Good);
    EXPECT_EQ(pool.collect().decoded, Decoded::Good);
    EXPECT_EQ(pool.collect().decoded, Decoded::CrcError);
}

// A pool dropped with batches waiting runs none of them after it is gone,
// and the tasks under way finish before it is.
TEST(DecodePool, DroppedWithBatchesWaiting) {
    std::atomic<int> ran{0};
    {
        DecodePool pool(2);
        for (int i = 0; i < 200; ++i)
            pool.submit([&ran] {
                ++ran;
                return Decoded::Good;
            }, 10);
        EXPECT_EQ(pool.collect().decoded, Decoded::Good);
    }
    const int after = ran.load();
    EXPECT_GE(after, 1);
    EXPECT_LE(after, 200);
    std::this_thread::yield();
    EXPECT_EQ(ran.load(), after);
}

}  // namespace
