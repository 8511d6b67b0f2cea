#pragma once
// Members decoded on a few threads while the main thread keeps everything
// the user sees, and every name in the file system, in archive order: it
// hands each member's decoding to the pool and takes the outcomes back in
// the order it handed them over.
#include <atomic>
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

// Tasks go to the threads in batches: small members are gathered until a
// batch holds enough work to be worth a thread's wake-up, a big one goes
// alone. A thread runs its batch's tasks one after the other, and the main
// thread, when it must wait, waits for the whole batch its oldest entry is
// in: one wake-up each way a batch instead of a member.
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

    // A batch is handed over once it holds this many tasks or this many
    // packed bytes.
    static constexpr size_t kBatchTasks = 16;
    static constexpr uint64_t kBatchBytes = 256 * 1024;

    // At most this many entries wait to be collected, so that memory (and
    // the work files' descriptors) stays bounded however many members
    // there are: two batches a thread.
    unsigned threads() const { return threads_; }
    size_t window() const { return threads_ ? 2 * kBatchTasks * size_t(threads_) : 1; }
    size_t waiting() const { return order_.size(); }
    bool full() const { return waiting() >= window(); }

    // `packedBytes`: about how much work the task is; one whose size is
    // not known goes to a thread alone.
    void submit(Task task, uint64_t packedBytes = kBatchBytes);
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
    struct Batch;
    struct Slot {
        Task task;
        bool here = false;              // runs on the main thread at collect
        std::atomic<bool> done{false};  // set by the worker once outcome and thrown are
        Outcome outcome{Decoded::Good, 0};
        std::exception_ptr thrown;
        std::shared_ptr<Batch> batch;   // the batch it went to a thread in
    };
    struct Batch {
        std::vector<Slot*> slots;
        uint64_t bytes = 0;
        bool finished = false;  // under mutex_, as is awaited
        bool awaited = false;   // the main thread sleeps until it is finished
    };
    void startThreads();
    void handOver();
    void work();
    void runBatch(Batch& batch);
    static void run(Slot& slot);

    const unsigned threads_;
    std::vector<std::thread> workers_;
    std::deque<std::unique_ptr<Slot>> order_;  // the main thread's alone
    std::shared_ptr<Batch> open_;              // being filled, not handed over yet
    size_t forThreads_ = 0;                    // tasks submitted for the threads so far
    std::mutex mutex_;
    std::condition_variable queued_, finished_;
    std::deque<std::shared_ptr<Batch>> todo_;  // under mutex_
    bool stopping_ = false;                    // under mutex_
    std::atomic<bool> dropping_{false};        // the rest of a batch under way is dropped
};
