#include "kopran/mappedfile.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file that shrinks while it is shown (a log truncated in place) takes the
// pages past its new end out of the mapping, and touching them raises
// SIGBUS. Those pages are made zero bytes instead, so the viewer shows NULs
// there rather than dying. Any other SIGBUS takes its course.
struct MappingGuard {
    uint8_t* start;  // the mapping shown; nullptr when none
    uint64_t length;
    uintptr_t pageSize;
    bool installed;
    struct sigaction previous;
};

MappingGuard guard;

void onBusError(int signal, siginfo_t* info, void*) {
    auto* at = static_cast<uint8_t*>(info->si_addr);
    if (info->si_code > 0 && guard.start && at >= guard.start && at < guard.start + guard.length) {
        auto* from = reinterpret_cast<uint8_t*>(reinterpret_cast<uintptr_t>(at) & ~(guard.pageSize - 1));
        const size_t rest = static_cast<size_t>(guard.start + guard.length - from);
        if (mmap(from, rest, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) return;
    }
    // Not ours: the handler before takes it, from the fault itself when the
    // access is made again, or from the signal raised once more.
    sigaction(SIGBUS, &guard.previous, nullptr);
    guard.installed = false;
    if (info->si_code <= 0) raise(signal);
}

void guardMapping(const uint8_t* start, uint64_t length) {
    guard.start = const_cast<uint8_t*>(start);
    guard.length = length;
    guard.pageSize = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    if (guard.installed) return;
    struct sigaction action {};
    action.sa_sigaction = onBusError;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    guard.installed = sigaction(SIGBUS, &action, &guard.previous) == 0;
}

void unguardMapping() {
    guard.start = nullptr;
    if (guard.installed) sigaction(SIGBUS, &guard.previous, nullptr);
    guard.installed = false;
}

}  // namespace

OpenResult mapFile(const char* path, MappedFile& file) {
    file = MappedFile{nullptr, 0, 0};
    // O_NONBLOCK: a FIFO must not hang the viewer waiting for a writer.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        file.error = errno;
        return OpenResult::CannotOpen;
    }
    struct stat info {};
    OpenResult result = OpenResult::Ok;
    if (fstat(fd, &info) != 0) {
        file.error = errno;
        result = OpenResult::CannotOpen;
    } else if (S_ISDIR(info.st_mode)) {
        result = OpenResult::Directory;
    } else if (!S_ISREG(info.st_mode)) {
        result = OpenResult::NotRegular;
    } else if (info.st_size == 0) {
        result = OpenResult::Empty;
    } else {
        void* map = mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (map == MAP_FAILED) {
            file.error = errno;
            result = OpenResult::CannotOpen;
        } else {
            file.data = static_cast<const uint8_t*>(map);
            file.size = static_cast<uint64_t>(info.st_size);
            guardMapping(file.data, file.size);
        }
    }
    close(fd);
    return result;
}

void unmapFile(MappedFile& file) {
    if (file.data) {
        unguardMapping();
        munmap(const_cast<uint8_t*>(file.data), static_cast<size_t>(file.size));
    }
    file = MappedFile{nullptr, 0, 0};
}

void adviseSequential(const MappedFile& file, uint64_t from, uint64_t length) {
    if (!file.data || from >= file.size) return;
    const long page = sysconf(_SC_PAGESIZE);
    const uint64_t start = from - from % static_cast<uint64_t>(page);
    if (length > file.size - start) length = file.size - start;
    madvise(const_cast<uint8_t*>(file.data) + start, static_cast<size_t>(length), MADV_SEQUENTIAL);
    madvise(const_cast<uint8_t*>(file.data) + start, static_cast<size_t>(length), MADV_WILLNEED);
}
