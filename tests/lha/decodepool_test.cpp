// The pool gives outcomes back in the order the tasks were handed over,
// wherever they ran: small decode-only tasks on the main thread at collect,
// the others on the pool's threads.
#include "decodepool.h"

#include <gtest/gtest.h>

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

}  // namespace
