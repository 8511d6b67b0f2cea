#include "workfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <chrono>
#include <cstdio>
#include <vector>

#include "lhastate.h"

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
    static unsigned counter = 0;
    static const uint64_t seed =
        uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^ (uint64_t(getpid()) << 20);
    uint64_t mix = seed + uint64_t(++counter) * 0x9E3779B97F4A7C15ull;
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%06llx", (unsigned long long)(mix >> 40));
    return prefix + suffix;
}

int createWorkFile(int dirFd, const std::string& prefix, std::string& name, mode_t mode) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = workFileName(prefix);
        int fd = lha.hooks.openAt(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0) rememberWorkFile(dirFd, name);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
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

// Read by the signal handler: a plain buffer, no allocation there.
struct PendingWorkFile {
    volatile sig_atomic_t active;
    int dirFd;
    char name[256];
};
PendingWorkFile pending;

void removePendingAndDie(int signal) {
    if (pending.active) unlinkat(pending.dirFd, pending.name, 0);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

void rememberWorkFile(int dirFd, const std::string& name) {
    pending.active = 0;
    if (name.size() >= sizeof pending.name) return;
    pending.dirFd = dirFd;
    std::memcpy(pending.name, name.c_str(), name.size() + 1);
    pending.active = 1;
}

void forgetWorkFile() { pending.active = 0; }

void installWorkFileCleanup() {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, removePendingAndDie);
}
