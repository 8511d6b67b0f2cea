#pragma once
// The companion's globals in one record, so that tests can reset them and
// replace the system calls through which files are written.
#include <cstddef>
#include <cstdio>
#include <sys/types.h>

enum class OverwriteAnswer { Yes, No, All };

// What the question before replacing a file names.
struct OverwriteQuestion {
    const char* member;     // the member as its line shows it
    const char* onDisk;     // the file it would replace, below the target as typed
    const char* writtenBy;  // the earlier member of this run that wrote that file, or null
};

// Called on the main thread, but for two: extract and test decode members
// on worker threads, which make their unnamed work files through openAt
// (O_TMPFILE) and write the decoded bytes through writeBytes, several at a
// time, each to its own file. Those two must be safe to call from any
// thread; renameAt, syncFile and askOverwrite, and openAt for a named work
// file, are only ever called on the main thread.
struct LhaHooks {
    // Every byte the program writes to a file goes through here; a short
    // count or -1 with errno is taken as a failure (a full disk, a dead device).
    ssize_t (*writeBytes)(int fd, const void* bytes, size_t count);
    int (*syncFile)(int fd);
    // Creates a work file, named or unnamed (O_TMPFILE); tests make it fail
    // as a read-only directory or a file system without unnamed files would.
    int (*openAt)(int dirFd, const char* name, int flags, mode_t mode);
    // Puts a finished work file in place of the old file.
    int (*renameAt)(int fromDir, const char* from, int toDir, const char* to);
    // Asked before an existing file is replaced, unless /m or an earlier
    // "A" answer says to; a file an earlier member of the run wrote is
    // asked about all the same.
    OverwriteAnswer (*askOverwrite)(const OverwriteQuestion& question);
};

struct LhaState {
    LhaHooks hooks;
    FILE* out;           // one line per member, and the messages
    bool overwriteAll;   // /m, or an "A" answer
    mode_t umaskBits;
    unsigned decodeThreads;  // 0: members are decoded on the main thread
};

extern LhaState lha;

// The defaults: the real system calls, standard output, asking on the
// terminal when standard input is one.
void resetLhaState();
