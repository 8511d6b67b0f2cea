// Files, directories and the clock on POSIX.
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#if defined(__linux__)
#include <sys/syscall.h>
#endif
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/host.h"

// Without blocking: a FIFO or a device named as a file must not hang the
// open; reads of a regular file are not affected.
int openRead(const char* path) {
    int fd;
    do fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    while (fd < 0 && errno == EINTR);
    return fd;
}

int64_t fileLength(int handle) {
    struct stat st;
    if (fstat(handle, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return st.st_size;
}

int64_t readBytes(int handle, void* buffer, int64_t count) {
    int64_t done = 0;
    auto* out = static_cast<char*>(buffer);
    while (done < count) {
        const ssize_t n = ::read(handle, out + done, static_cast<size_t>(count - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return done > 0 ? done : -1;
        if (n == 0) break;
        done += n;
    }
    return done;
}

bool seekTo(int handle, int64_t position) { return ::lseek(handle, position, SEEK_SET) == position; }

void closeFile(int handle) {
    if (handle >= 0) ::close(handle);
}

int createFile(const char* path) {
    int fd;
    do fd = ::open(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    while (fd < 0 && errno == EINTR);
    // A file that was there keeps its mode through O_CREAT: what the program
    // writes is private all the same.
    if (fd >= 0) ::fchmod(fd, 0600);
    return fd;
}

int64_t writeBytes(int handle, const void* buffer, int64_t count) {
    int64_t done = 0;
    const auto* in = static_cast<const char*>(buffer);
    while (done < count) {
        const ssize_t n = ::write(handle, in + done, static_cast<size_t>(count - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return done > 0 ? done : -1;
        done += n;
    }
    return done;
}

bool deleteFile(const char* path) { return ::unlink(path) == 0 || errno == ENOENT; }

bool renameFile(const char* from, const char* to) { return ::rename(from, to) == 0; }

bool findFile(const char* name) {
    struct stat st;
    return ::lstat(name, &st) == 0 && S_ISREG(st.st_mode);
}

bool changeDir(const char* path) { return ::chdir(path) == 0; }

bool makeDir(const char* path) { return ::mkdir(path, 0700) == 0; }

void changeDrive(int) {}

std::string currentDir() {
    char buffer[PATH_MAX];
    return ::getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

std::string programDir(const char* argv0) {
    char buffer[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    std::string path;
    if (n > 0) {
        path.assign(buffer, static_cast<size_t>(n));
    } else if (argv0 && std::strchr(argv0, '/') && ::realpath(argv0, buffer)) {
        path = buffer;
    }
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return std::string();
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::vector<std::string> subdirectories(const std::string& path) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(path.empty() ? "." : path.c_str());
    if (!dir) return names;
    while (const dirent* item = ::readdir(dir)) {
        if (!std::strcmp(item->d_name, ".") || !std::strcmp(item->d_name, "..")) continue;
        struct stat st;
        const std::string full = (path.empty() || path.back() == '/' ? path : path + "/") + item->d_name;
        if (::stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) names.push_back(item->d_name);
    }
    ::closedir(dir);
    return names;
}

std::string userHome() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    const passwd* entry = ::getpwuid(::getuid());
    return entry && entry->pw_dir ? std::string(entry->pw_dir) : std::string();
}

std::string makeWorkDir() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/lzhbrowse.XXXXXX";
    // The program works inside this directory and names its files by this
    // path: a relative TMPDIR must not leave it relative to itself.
    if (pattern[0] != '/') {
        const std::string here = currentDir();
        if (here.empty()) return std::string();
        pattern = here + "/" + pattern;
    }
    if (!::mkdtemp(pattern.data())) return std::string();
    return pattern;
}

#if defined(__linux__)

namespace {

struct LinuxDirent64 {
    uint64_t inode;
    int64_t offset;
    unsigned short length;
    unsigned char type;
    char name[1];
};

constexpr int kMaxTreeDepth = 32;

// Empties the directory open at dirFd. Nothing here allocates memory (the
// work directory is also removed from the handlers of ending signals, which
// may have interrupted malloc), and no symbolic link is followed: a link is
// removed like a file, and a directory is only ever opened with O_NOFOLLOW.
void removeEntries(int dirFd, int depth) {
    alignas(8) char buffer[2048];
    for (bool removedSome = true; removedSome;) {
        removedSome = false;
        ::lseek(dirFd, 0, SEEK_SET);
        long n;
        while ((n = ::syscall(SYS_getdents64, dirFd, buffer, sizeof buffer)) > 0) {
            for (long at = 0; at < n;) {
                const auto* entry = reinterpret_cast<const LinuxDirent64*>(buffer + at);
                at += entry->length;
                const char* name = entry->name;
                if (!std::strcmp(name, ".") || !std::strcmp(name, "..")) continue;
                if (::unlinkat(dirFd, name, 0) == 0) {
                    removedSome = true;
                    continue;
                }
                if (errno != EISDIR || depth >= kMaxTreeDepth) continue;
                const int sub = ::openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                if (sub < 0) continue;
                removeEntries(sub, depth + 1);
                ::close(sub);
                if (::unlinkat(dirFd, name, AT_REMOVEDIR) == 0) removedSome = true;
            }
        }
    }
}

}  // namespace

void removeTree(const char* name) {
    struct stat st;
    if (::lstat(name, &st) != 0) return;
    if (!S_ISDIR(st.st_mode)) {
        ::unlink(name);
        return;
    }
    const int dirFd = ::open(name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dirFd >= 0) {
        removeEntries(dirFd, 0);
        ::close(dirFd);
    }
    ::rmdir(name);
}

void removeTree(const std::string& path) { removeTree(path.c_str()); }

#else

void removeTree(const char* path) { removeTree(std::string(path)); }

void removeTree(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return;
    if (S_ISDIR(st.st_mode)) {
        if (DIR* dir = ::opendir(path.c_str())) {
            while (const dirent* item = ::readdir(dir)) {
                if (!std::strcmp(item->d_name, ".") || !std::strcmp(item->d_name, "..")) continue;
                removeTree(path + "/" + item->d_name);
            }
            ::closedir(dir);
        }
        ::rmdir(path.c_str());
    } else {
        ::unlink(path.c_str());
    }
}

#endif

uint32_t clockTicks() {
    // 18.2 ticks a second: 182 every 10,000 ms.
    return static_cast<uint32_t>(host.monotonicMs() * 182 / 10000);
}

void pauseMs(int ms) { host.sleepMs(ms); }
