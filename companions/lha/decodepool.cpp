#include "decodepool.h"

#include <sched.h>

#include <algorithm>
#include <cerrno>

// The cores this process may run on (taskset, a container's cpuset), not
// all the machine has.
unsigned decodeThreadsForThisMachine() {
    unsigned cores = std::thread::hardware_concurrency();
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) cores = unsigned(CPU_COUNT(&allowed));
    return cores <= 1 ? 0 : std::min(cores, 8u);
}

DecodePool::DecodePool(unsigned threads) : threads_(threads) {}

DecodePool::~DecodePool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        todo_.clear();
    }
    dropping_ = true;
    queued_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

void DecodePool::run(Slot& slot) {
    try {
        errno = 0;
        slot.outcome.decoded = slot.task();
        slot.outcome.error = errno;
    } catch (...) {
        slot.thrown = std::current_exception();
    }
    slot.task = nullptr;  // what it holds goes now, not at collect
}

void DecodePool::startThreads() {
    workers_.reserve(threads_);
    for (unsigned i = 0; i < threads_; ++i) workers_.emplace_back([this] { work(); });
}

// Each slot is marked done as it finishes, so that the main thread takes
// the outcomes it finds without a lock; it is woken only at the batch's end,
// and only when it sleeps on this batch.
void DecodePool::runBatch(Batch& batch) {
    for (Slot* slot : batch.slots) {
        if (dropping_.load(std::memory_order_relaxed)) break;
        run(*slot);
        slot->done.store(true, std::memory_order_release);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    batch.finished = true;
    if (batch.awaited) finished_.notify_one();
}

void DecodePool::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        queued_.wait(lock, [this] { return stopping_ || !todo_.empty(); });
        if (stopping_) return;
        std::shared_ptr<Batch> batch = std::move(todo_.front());
        todo_.pop_front();
        lock.unlock();
        runBatch(*batch);
        lock.lock();
    }
}

// The batch being filled goes to the threads. They start with the first
// batch handed over, which comes with the second task at the earliest: a
// task alone runs here at collect.
void DecodePool::handOver() {
    if (!open_) return;
    std::shared_ptr<Batch> batch = std::move(open_);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        todo_.push_back(std::move(batch));
    }
    if (workers_.empty()) startThreads();
    queued_.notify_one();
}

// About what a thread's wake-up and the outcome's return cost, in bytes
// of packed data decoded or copied in that time.
constexpr uint64_t kHandOverBytes = 4096;

void DecodePool::submitDecodeOnly(Task task, uint64_t packedBytes) {
    if (packedBytes >= kHandOverBytes) return submit(std::move(task), packedBytes);
    auto slot = std::make_unique<Slot>();
    slot->task = std::move(task);
    slot->here = true;
    order_.push_back(std::move(slot));
}

void DecodePool::submit(Task task, uint64_t packedBytes) {
    auto slot = std::make_unique<Slot>();
    slot->task = std::move(task);
    slot->here = threads_ == 0;
    Slot* queued = slot.get();
    order_.push_back(std::move(slot));
    if (queued->here) return;
    // The batch being filled goes once it is full, and before a task big
    // enough to go alone, so that small members never wait behind a big one;
    // that one goes at once, unless it is the first (alone, it runs here).
    const bool alone = packedBytes >= kBatchBytes;
    if (open_ && (open_->slots.size() >= kBatchTasks || open_->bytes >= kBatchBytes || alone)) handOver();
    if (!open_) open_ = std::make_shared<Batch>();
    open_->slots.push_back(queued);
    open_->bytes += packedBytes;
    queued->batch = open_;
    if (++forThreads_ > 1 && alone) handOver();
}

void DecodePool::submitDone() {
    auto slot = std::make_unique<Slot>();
    slot->done = true;
    order_.push_back(std::move(slot));
}

DecodePool::Outcome DecodePool::collect() {
    std::unique_ptr<Slot> slot = std::move(order_.front());
    order_.pop_front();
    if (slot->here) {
        run(*slot);
        if (slot->thrown) std::rethrow_exception(slot->thrown);
        return slot->outcome;
    }
    if (!slot->done.load(std::memory_order_acquire)) {
        if (slot->batch == open_ && workers_.empty() && open_->slots.size() == 1) {
            // Not handed over and no thread to take it: it runs here.
            open_.reset();
            run(*slot);
        } else {
            // What is gathered goes too: the threads work on it while this
            // one sleeps.
            handOver();
            std::unique_lock<std::mutex> lock(mutex_);
            Batch& batch = *slot->batch;
            batch.awaited = true;
            finished_.wait(lock, [&] { return batch.finished; });
        }
    }
    if (slot->thrown) std::rethrow_exception(slot->thrown);
    return slot->outcome;
}
