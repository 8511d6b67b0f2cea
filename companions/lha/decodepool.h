#pragma once
// Members decoded on a few threads while the main thread keeps everything
// the user sees, and every name in the file system, in archive order: it
// hands each member's decoding to the pool and takes the outcomes back in
// the order it handed them over.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "memberdecode.h"

// How many threads decode: one a core we may use, at most 8; 0 (decode on
// the main thread) on one core.
unsigned decodeThreadsForThisMachine();

class DecodePool {
public:
    // Runs on a worker: the decoder, an unnamed file made through
    // lha.hooks.openAt, writes through lha.hooks.writeBytes and calls on
    // the descriptors it was given; nothing that prints or names a file.
    using Task = std::function<Decoded()>;
    struct Outcome {
        Decoded decoded;
        int error;  // the worker's errno after the task
    };

    // With 0 threads every task runs on the main thread when it is
    // collected. The threads start with the second task, so that an
    // archive of one member is decoded as it always was.
    explicit DecodePool(unsigned threads);
    ~DecodePool();  // waits for the tasks under way and drops the others
    DecodePool(const DecodePool&) = delete;
    DecodePool& operator=(const DecodePool&) = delete;

    // At most this many entries wait to be collected, so that memory stays
    // bounded however many members there are.
    unsigned threads() const { return threads_; }
    size_t window() const { return threads_ ? 2 * size_t(threads_) : 1; }
    size_t waiting() const { return order_.size(); }
    bool full() const { return waiting() >= window(); }

    void submit(Task task);
    // A task that only decodes `packedBytes` and makes no file: when that
    // is little, it runs on the main thread when it is collected, as handing
    // it to a thread and back costs more than running it. (A task that
    // makes a file is worth a thread however small: its system calls run
    // side by side with the others'.)
    void submitDecodeOnly(Task task, uint64_t packedBytes);
    // An entry with nothing to decode, kept in its place in the order.
    void submitDone();
    // The oldest entry's outcome, waiting for it; what its task threw is
    // thrown here.
    Outcome collect();

private:
    struct Slot {
        Task task;
        bool here = false;  // runs on the main thread at collect
        bool done = false;
        Outcome outcome{Decoded::Good, 0};
        std::exception_ptr thrown;
    };
    void startThreads();
    void work();
    static void run(Slot& slot);

    const unsigned threads_;
    std::vector<std::thread> workers_;
    std::deque<std::unique_ptr<Slot>> order_;  // the main thread's alone
    std::mutex mutex_;
    std::condition_variable queued_, finished_;
    std::deque<Slot*> todo_;  // under mutex_, as are the slots' done, outcome, thrown
    bool stopping_ = false;
};
