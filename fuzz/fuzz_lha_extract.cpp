// LHA's x on arbitrary bytes taken as an archive, with overwriting allowed,
// into a fresh target below a fresh root that is also the working
// directory; inputs whose last byte is odd are extracted a second time over
// the first, so that replacing is fuzzed too. Afterwards the root holds
// nothing but the archive and the target, the archive is untouched, nothing
// below the target is a link, and no descriptor is left open.
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lhacommand.h"
#include "lhastate.h"

namespace {

[[noreturn]] void fail(const char* why, const std::string& detail = "") {
    std::fprintf(stderr, "fuzz_lha_extract: %s %s\n", why, detail.c_str());
    std::abort();
}

int openDescriptors() {
    DIR* dir = opendir("/proc/self/fd");
    if (!dir) fail("cannot list /proc/self/fd");
    int count = 0;
    while (readdir(dir)) ++count;
    closedir(dir);
    return count;
}

bool writeArchive(const std::string& path, const uint8_t* data, size_t size) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < size) {
        ssize_t n = write(fd, data + done, size - done);
        if (n <= 0) break;
        done += size_t(n);
    }
    return close(fd) == 0 && done == size;
}

int refuseLinks(const char* path, const struct stat*, int flag, struct FTW*) {
    if (flag == FTW_SL || flag == FTW_SLN) fail("link made below the target:", path);
    return 0;
}

int removeEntry(const char* path, const struct stat*, int, struct FTW*) { return remove(path); }

OverwriteAnswer all(const OverwriteQuestion&) { return OverwriteAnswer::All; }

std::string freshRoot() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/fuzz-lha-XXXXXX";
    if (!mkdtemp(pattern.data())) fail("cannot make a temporary root");
    return pattern;
}

void checkRoot(const std::string& root, size_t archiveSize) {
    DIR* dir = opendir(root.c_str());
    if (!dir) fail("cannot list the root");
    while (const dirent* e = readdir(dir)) {
        std::string name = e->d_name;
        if (name != "." && name != ".." && name != "archive.lzh" && name != "target") fail("left in the root:", name);
    }
    closedir(dir);
    struct stat info;
    if (lstat((root + "/archive.lzh").c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        uint64_t(info.st_size) != archiveSize)
        fail("archive changed");
    if (lstat((root + "/target").c_str(), &info) == 0) {
        if (!S_ISDIR(info.st_mode)) fail("target is no directory");
        nftw((root + "/target").c_str(), refuseLinks, 16, FTW_PHYS);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FILE* quiet = std::fopen("/dev/null", "w");
    static std::string home = [] {
        char* cwd = getcwd(nullptr, 0);
        std::string dir = cwd ? cwd : "/";
        std::free(cwd);
        return dir;
    }();
    std::string root = freshRoot();
    std::string archive = root + "/archive.lzh";
    std::string target = root + "/target/";
    if (!writeArchive(archive, data, size)) fail("cannot write the archive");
    if (chdir(root.c_str()) != 0) fail("cannot enter the root");

    int before = openDescriptors();
    int runs = size > 0 && (data[size - 1] & 1) ? 2 : 1;
    for (int run = 0; run < runs; ++run) {
        resetLhaState();
        lha.out = quiet;
        lha.hooks.askOverwrite = all;
        std::string words[] = {"LHA", "x", "/m", archive, target};
        char* argv[] = {words[0].data(), words[1].data(), words[2].data(), words[3].data(), words[4].data(), nullptr};
        lhaMain(5, argv);
        if (openDescriptors() != before) fail("descriptor left open");
    }

    if (chdir(home.c_str()) != 0) fail("cannot leave the root");
    checkRoot(root, size);
    nftw(root.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    return 0;
}
