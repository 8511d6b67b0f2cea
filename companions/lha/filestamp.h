#pragma once
// What a, u, f and m keep of a file's lstat from the walk until the file is
// packed, stored and (for m) removed: which file it is, its size, times and
// mode, and its owner. A million files are held at once, and a whole
// struct stat is twice this.
#include <sys/stat.h>

#include <ctime>

struct FileStamp {
    dev_t device;
    ino_t inode;
    off_t size;
    timespec modified, changed;
    mode_t mode;
    uid_t uid;
    gid_t gid;
};

inline FileStamp stampOf(const struct stat& info) {
    return FileStamp{info.st_dev,  info.st_ino,  info.st_size, info.st_mtim,
                     info.st_ctim, info.st_mode, info.st_uid,  info.st_gid};
}
