#pragma once
// Work files: written beside their final name, complete before they are
// renamed into place, removed on any failure. Writes go through lha.hooks.
#include <cstddef>
#include <cstdint>
#include <sys/types.h>
#include <string>
#include <vector>

// 0, or -1 with errno (ENOSPC for a short write).
int writeAll(int fd, const void* bytes, size_t count);

// `prefix` and a suffix unlikely to be taken.
std::string workFileName(const std::string& prefix);

// Creates a new file of `mode` (less the umask) named `prefix` plus a unique
// suffix in `dirFd`, never following a link; the descriptor, or -1 with errno.
int createWorkFile(int dirFd, const std::string& prefix, std::string& name, mode_t mode = 0600);

// One output file being filled by copies: the buffer is made once, and
// the write-back is started every few megabytes.
struct FileCopier {
    int outFd;
    std::vector<char> buffer;
    uint64_t unsynced;
};
FileCopier startCopier(int outFd);

// Copies `count` bytes from `position` of `inFd`; -1 with errno on a read
// or write failure, EIO when the input ends early.
int copyRange(FileCopier& copier, int inFd, uint64_t position, uint64_t count);

// The work file being written, removed by the signal handler should the
// program be interrupted; forgetWorkFile once it is renamed or removed.
void rememberWorkFile(int dirFd, const std::string& name);
void forgetWorkFile();
// SIGINT, SIGTERM and SIGHUP remove the remembered work file, then end the
// program as the signal would have.
void installWorkFileCleanup();
