#include "lhastate.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "decodepool.h"
#include "overwritequestion.h"

LhaState lha;

namespace {

ssize_t systemWrite(int fd, const void* bytes, size_t count) { return write(fd, bytes, count); }
int systemSync(int fd) { return fsync(fd); }
int systemOpenAt(int dirFd, const char* name, int flags, mode_t mode) { return openat(dirFd, name, flags, mode); }
int systemRenameAt(int fromDir, const char* from, int toDir, const char* to) {
    return renameat(fromDir, from, toDir, to);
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
