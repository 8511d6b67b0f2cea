#pragma once
// Work files: a new file written beside its final name, complete before it
// gets that name, gone on any failure and when the program dies. Writes go
// through lha.hooks.
#include <cstddef>
#include <cstdint>
#include <sys/types.h>
#include <string>
#include <vector>

#include "platform/filehandle.h"

// 0, or -1 with errno (ENOSPC for a short write).
int writeAll(int fd, const void* bytes, size_t count);

// `prefix` and a random suffix from the kernel: another program cannot
// guess it, and it does not repeat between runs. Empty, with errno, when
// the kernel gives no random bytes.
std::string workFileName(const std::string& prefix);

// One new file being written in a directory. Where the file system allows,
// it has no name at all (O_TMPFILE) until it is placed, so that it vanishes
// with the program whatever ends it, SIGKILL included; elsewhere it has a
// work name that the signal handler removes. The owner's end removes a file
// that was not placed.
class WorkFile {
public:
    WorkFile() = default;
    WorkFile(const WorkFile&) = delete;
    WorkFile& operator=(const WorkFile&) = delete;
    ~WorkFile();

    // A new empty file of `mode` (less the umask) in `dirFd`, which must
    // stay open as long as this; a work name starts with `prefix`.
    // 0, or -1 with errno.
    int create(int dirFd, const std::string& prefix, mode_t mode);
    // The same, but only ever an unnamed file: -1 with errno where there
    // is none to be had. What a decoding thread may make.
    int createUnnamed(int dirFd, const std::string& prefix, mode_t mode);
    int fd() const { return file_.get(); }
    bool isUnnamed() const { return unnamed_; }

    // Gives the complete file the name `leaf` in its directory. A file of
    // that name is replaced in one rename; with `replace` false the file is
    // linked straight under `leaf` when no file has that name. 0, or -1 with
    // errno and no work name left behind.
    int place(const std::string& leaf, bool replace);

private:
    int linkAs(const std::string& name) const;
    int linkUnderWorkName();
    void removeWorkName();

    FileHandle file_;
    int dirFd_ = -1;
    bool unnamed_ = false;
    std::string prefix_;
    std::string workName_;  // while a name of ours is in the directory
};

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

// The program's signal dispositions. Every signal that would end it from
// outside (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGALRM and the rest;
// those the parent set to be ignored stay ignored) first removes the work
// file that has a name at that moment, then ends the program as the signal
// would have. SIGXFSZ is ignored: a file size limit makes the write fail
// with EFBIG, reported as any other write error.
void installWorkFileCleanup();
