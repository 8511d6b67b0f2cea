#include "lhastate.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "decodepool.h"

LhaState lha;

namespace {

ssize_t systemWrite(int fd, const void* bytes, size_t count) { return write(fd, bytes, count); }
int systemSync(int fd) { return fsync(fd); }
int systemOpenAt(int dirFd, const char* name, int flags, mode_t mode) { return openat(dirFd, name, flags, mode); }
int systemRenameAt(int fromDir, const char* from, int toDir, const char* to) {
    return renameat(fromDir, from, toDir, to);
}

// A pipe or file on standard input cannot answer: the file is kept.
OverwriteAnswer askOnTerminal(const char* shownName) {
    if (!isatty(STDIN_FILENO)) return OverwriteAnswer::No;
    std::fprintf(lha.out, "Overwrite %s? [Y/N/A] ", shownName);
    std::fflush(lha.out);
    char line[64];
    if (!std::fgets(line, sizeof line, stdin)) return OverwriteAnswer::No;
    for (const char* p = line; *p; ++p) {
        if (*p == ' ' || *p == '\t') continue;
        if (*p == 'y' || *p == 'Y') return OverwriteAnswer::Yes;
        if (*p == 'a' || *p == 'A') return OverwriteAnswer::All;
        break;
    }
    return OverwriteAnswer::No;
}

}  // namespace

void resetLhaState() {
    lha.hooks = LhaHooks{systemWrite, systemSync, systemOpenAt, systemRenameAt, askOnTerminal};
    lha.out = stdout;
    lha.overwriteAll = false;
    mode_t old = umask(022);
    umask(old);
    lha.umaskBits = old;
    lha.decodeThreads = decodeThreadsForThisMachine();
}
