#pragma once
// Work files: written beside their final name, complete before they are
// renamed into place, removed on any failure. Writes go through lha.hooks.
#include <cstddef>
#include <cstdint>
#include <string>

// 0, or -1 with errno (ENOSPC for a short write).
int writeAll(int fd, const void* bytes, size_t count);

// Creates a new file of mode 0600 named `prefix` plus a unique suffix in
// `dirFd`, never following a link; the descriptor, or -1 with errno.
int createWorkFile(int dirFd, const std::string& prefix, std::string& name);

// Copies `count` bytes from `position` of `inFd`; -1 with errno on a read
// or write failure, EIO when the input ends early.
int copyRange(int inFd, uint64_t position, uint64_t count, int outFd);

// The work file being written, removed by the signal handler should the
// program be interrupted; forgetWorkFile once it is renamed or removed.
void rememberWorkFile(int dirFd, const std::string& name);
void forgetWorkFile();
// SIGINT, SIGTERM and SIGHUP remove the remembered work file, then end the
// program as the signal would have.
void installWorkFileCleanup();
