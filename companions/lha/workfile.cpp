#include "workfile.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <vector>

#include "lhastate.h"
#include "overwritequestion.h"
#include "platform/endingsignals.h"

int writeAll(int fd, const void* bytes, size_t count) {
    const char* p = static_cast<const char*>(bytes);
    while (count > 0) {
        ssize_t n = lha.hooks.writeBytes(fd, p, count);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) {
            errno = ENOSPC;
            return -1;
        }
        p += n;
        count -= size_t(n);
    }
    return 0;
}

std::string workFileName(const std::string& prefix) {
    uint64_t bits = 0;
    ssize_t got;
    do got = getrandom(&bits, sizeof bits, 0);
    while (got < 0 && errno == EINTR);
    if (got != ssize_t(sizeof bits)) {
        if (got >= 0) errno = EAGAIN;
        return {};
    }
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".%016llx", (unsigned long long)bits);
    return prefix + suffix;
}

namespace {

// Read by the signal handler: a plain buffer, no allocation there. The
// handler may run on a decoding thread while the main thread names a file,
// so the flag orders the name's bytes before it (a lock-free atomic is
// safe in a handler).
struct PendingWorkFile {
    std::atomic<int> active;
    int dirFd;
    char name[256];
};
PendingWorkFile pending;

void rememberWorkFile(int dirFd, const std::string& name) {
    pending.active = 0;
    if (name.size() >= sizeof pending.name) return;
    pending.dirFd = dirFd;
    std::memcpy(pending.name, name.c_str(), name.size() + 1);
    pending.active.store(1, std::memory_order_release);
}

static_assert(std::atomic<int>::is_always_lock_free);

void forgetWorkFile() { pending.active = 0; }

// A work name stays below NAME_MAX however long the archive's name is.
std::string shortPrefix(const std::string& prefix) { return prefix.substr(0, 200); }

// An unnamed file in the directory: -1 where the file system or /proc
// (through which it is linked) cannot do this.
int openUnnamed(int dirFd, mode_t mode) {
#ifdef O_TMPFILE
    static const bool procFds = access("/proc/self/fd", X_OK) == 0;
    if (procFds) return lha.hooks.openAt(dirFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
#endif
    (void)dirFd;
    (void)mode;
    errno = EOPNOTSUPP;
    return -1;
}

// Tries fresh random names until one is free; `make` creates or links it.
template <typename Make>
int underFreshName(const std::string& prefix, std::string& name, Make make) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = workFileName(shortPrefix(prefix));
        if (name.empty()) return -1;
        int result = make(name);
        if (result >= 0 || errno != EEXIST) return result;
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

WorkFile::~WorkFile() { removeWorkName(); }

void WorkFile::removeWorkName() {
    if (workName_.empty()) return;
    int saved = errno;
    unlinkat(dirFd_, workName_.c_str(), 0);
    forgetWorkFile();
    workName_.clear();
    errno = saved;
}

int WorkFile::createUnnamed(int dirFd, const std::string& prefix, mode_t mode) {
    dirFd_ = dirFd;
    prefix_ = prefix;
    file_.reset(openUnnamed(dirFd, mode));
    unnamed_ = bool(file_);
    return unnamed_ ? 0 : -1;
}

int WorkFile::create(int dirFd, const std::string& prefix, mode_t mode) {
    if (createUnnamed(dirFd, prefix, mode) == 0) return 0;
    int fd = underFreshName(prefix, workName_, [&](const std::string& name) {
        return lha.hooks.openAt(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    });
    if (fd < 0) {
        workName_.clear();
        return -1;
    }
    file_.reset(fd);
    rememberWorkFile(dirFd, workName_);
    return 0;
}

// The unnamed file under `name` in its directory, linked through /proc.
int WorkFile::linkAs(const std::string& name) const {
    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", file_.get());
    return linkat(AT_FDCWD, self, dirFd_, name.c_str(), AT_SYMLINK_FOLLOW);
}

// The unnamed file gets a work name only for the rename that follows at
// once: the one moment it could be left behind is between the two calls.
int WorkFile::linkUnderWorkName() {
    int result = underFreshName(prefix_, workName_, [&](const std::string& name) { return linkAs(name); });
    if (result < 0) {
        workName_.clear();
        return -1;
    }
    rememberWorkFile(dirFd_, workName_);
    return 0;
}

int WorkFile::place(const std::string& leaf, bool replace) {
    if (unnamed_) {
        if (!replace) {
            if (linkAs(leaf) == 0) return 0;
            if (errno != EEXIST) return -1;
        }
        if (linkUnderWorkName() != 0) return -1;
    } else if (file_.close() != 0) {
        removeWorkName();
        return -1;
    }
    if (lha.hooks.renameAt(dirFd_, workName_.c_str(), dirFd_, leaf.c_str()) != 0) {
        removeWorkName();
        return -1;
    }
    forgetWorkFile();
    workName_.clear();
    return 0;
}

FileCopier startCopier(int outFd) { return FileCopier{outFd, std::vector<char>(size_t(1) << 20), 0}; }

int copyRange(FileCopier& copier, int inFd, uint64_t position, uint64_t count) {
    while (count > 0) {
        size_t want = size_t(std::min<uint64_t>(count, copier.buffer.size()));
        ssize_t n = pread(inFd, copier.buffer.data(), want, off_t(position));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) {
            errno = EIO;
            return -1;
        }
        if (writeAll(copier.outFd, copier.buffer.data(), size_t(n)) != 0) return -1;
        copier.unsynced += uint64_t(n);
#ifdef SYNC_FILE_RANGE_WRITE
        // Start writing back what is done, so that the final sync does not
        // wait for the whole file.
        if (copier.unsynced >= (uint64_t(8) << 20)) {
            sync_file_range(copier.outFd, 0, 0, SYNC_FILE_RANGE_WRITE);
            copier.unsynced = 0;
        }
#endif
        position += uint64_t(n);
        count -= uint64_t(n);
    }
    return 0;
}

namespace {

// The work file goes before the signal ends the program as it would have.
// SIGKILL cannot be caught, which is why the work file has no name for as
// long as it can.
void removePendingAndDie(int signal) {
    restoreTerminalMode();  // the overwrite question's
    if (pending.active.load(std::memory_order_acquire)) unlinkat(pending.dirFd, pending.name, 0);
    raiseByDefault(signal);
}

}  // namespace

void installWorkFileCleanup() {
    struct sigaction handler{};
    handler.sa_handler = removePendingAndDie;
    sigfillset(&handler.sa_mask);  // a second signal waits until the work file is gone
    catchEndingSignals(handler);
    struct sigaction ignore{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, nullptr);
}
