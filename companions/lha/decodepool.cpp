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

void DecodePool::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        queued_.wait(lock, [this] { return stopping_ || !todo_.empty(); });
        if (stopping_) return;
        Slot* slot = todo_.front();
        todo_.pop_front();
        lock.unlock();
        Slot done;
        done.task = std::move(slot->task);
        run(done);
        lock.lock();
        slot->outcome = done.outcome;
        slot->thrown = done.thrown;
        slot->done = true;
        finished_.notify_all();
    }
}

// About what a thread's wake-up and the outcome's return cost, in bytes
// of packed data decoded or copied in that time.
constexpr uint64_t kHandOverBytes = 4096;

void DecodePool::submitDecodeOnly(Task task, uint64_t packedBytes) {
    if (packedBytes >= kHandOverBytes) return submit(std::move(task));
    auto slot = std::make_unique<Slot>();
    slot->task = std::move(task);
    slot->here = true;
    order_.push_back(std::move(slot));
}

void DecodePool::submit(Task task) {
    auto slot = std::make_unique<Slot>();
    slot->task = std::move(task);
    slot->here = threads_ == 0;
    Slot* queued = slot.get();
    order_.push_back(std::move(slot));
    if (queued->here) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        todo_.push_back(queued);
    }
    if (workers_.empty() && todo_.size() < 2) return;
    if (workers_.empty()) startThreads();
    queued_.notify_one();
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
    std::unique_lock<std::mutex> lock(mutex_);
    if (!slot->done) {
        // Not started and no thread to start it: it runs here.
        if (workers_.empty()) {
            todo_.erase(std::remove(todo_.begin(), todo_.end(), slot.get()), todo_.end());
            lock.unlock();
            run(*slot);
            lock.lock();
            slot->done = true;
        }
        finished_.wait(lock, [&] { return slot->done; });
    }
    if (slot->thrown) std::rethrow_exception(slot->thrown);
    return slot->outcome;
}
