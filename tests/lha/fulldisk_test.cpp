// Extraction onto a disk that holds some of the members but not all of
// them at once: whatever fits alone comes out whole, the rest fail, and no
// file is ever left cut short.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "lhastate.h"
#include "lhatestkit.h"
#include "support/lzhwriter.h"

namespace {

using Paths = std::vector<std::string>;

// The members of an archive and the disk they are extracted onto.
struct Layout {
    const char* what;
    int members;
    size_t memberBytes;
    size_t diskBytes;
};
// Six members of several writes each onto a disk for two, as a big
// extraction onto a nearly full disk; and more members that failed than
// are kept waiting at once.
constexpr Layout kSixOntoTwo{"six members onto a disk for two", 6, size_t(4) << 20, size_t(10) << 20};
constexpr Layout kManyOntoFew{"a hundred members onto a disk for sixteen", 100, size_t(64) << 10, size_t(1) << 20};
constexpr int kThreads = 6;

std::string memberName(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "M%03d.BIN", i);
    return name;
}
int memberIndex(const std::string& name) { return std::stoi(name.substr(1, 3)); }

std::string memberData(const Layout& layout, int i) {
    std::string data(layout.memberBytes, char('a' + i % 26));
    for (size_t at = 0; at < data.size(); at += 4093) data[at] = char(i * 31 + int(at / 4093));
    return data;
}

std::string archiveOf(const Layout& layout) {
    std::vector<LzhMember> members(size_t(layout.members));
    for (int i = 0; i < layout.members; ++i) {
        members[size_t(i)].name = memberName(i);
        members[size_t(i)].data = memberData(layout, i);
    }
    return lzhArchive(members);
}

// What every run must show: exactly the members that fit, each whole, and
// a failure for each of the others, named for the full disk.
void expectWhatFits(const Layout& layout, const LhaRun& run, const Paths& files, const Paths& cut = {}) {
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_EQ(files.size(), layout.diskBytes / layout.memberBytes) << run.output;
    EXPECT_TRUE(cut.empty()) << cut.front() << " is not whole";
    size_t failed = 0;
    for (size_t at = 0; (at = run.output.find("Failed   M", at)) != std::string::npos; ++at) {
        ++failed;
        const std::string line = run.output.substr(at, run.output.find('\n', at) - at);
        EXPECT_NE(line.find("No space left on device, nothing written"), std::string::npos) << line;
    }
    EXPECT_EQ(failed + files.size(), size_t(layout.members)) << run.output;
}

// The files below `target`, and those of them that are not a whole member.
Paths filesAndCut(const Layout& layout, const std::string& target, Paths& cut) {
    const Paths files = filesBelow(target);
    for (const std::string& f : files)
        if (f.size() != 8 || readFile(target + "/" + f) != memberData(layout, memberIndex(f))) cut.push_back(f);
    return files;
}

// A disk of `bytes`, as the hooks see it: the files placed below the
// target and the work files still open take room, one that was closed
// unplaced gives it back. The first write of each of the first members
// waits until all of them have begun, so that they are written side by
// side however the threads are scheduled.
struct SmallDisk {
    size_t bytes = 0;
    std::mutex lock;
    std::condition_variable begun;
    std::string target;
    std::map<int, ino_t> workFiles;  // descriptor -> the unnamed file it had
    int started = 0;

    // Each file once, by its inode, whichever way it is seen. The work
    // files are looked at first: one is linked under its name before it is
    // closed, so that a file closed by then is one the walk after finds.
    size_t used() {
        std::map<ino_t, size_t> sizes;
        for (auto it = workFiles.begin(); it != workFiles.end();) {
            struct stat info;
            if (fstat(it->first, &info) != 0 || info.st_ino != it->second) {
                it = workFiles.erase(it);
                continue;
            }
            sizes[info.st_ino] = size_t(info.st_size);
            ++it;
        }
        for (const std::string& f : filesBelow(target)) {
            struct stat info;
            if (stat((target + "/" + f).c_str(), &info) == 0) sizes[info.st_ino] = size_t(info.st_size);
        }
        size_t total = 0;
        for (const auto& [inode, size] : sizes) total += size;
        return total;
    }
};
SmallDisk disk;

int openOnSmallDisk(int dirFd, const char* name, int flags, mode_t mode) {
    const int fd = openat(dirFd, name, flags, mode);
    struct stat info;
    if (fd >= 0 && fstat(fd, &info) == 0) {
        std::lock_guard<std::mutex> hold(disk.lock);
        disk.workFiles[fd] = info.st_ino;
    }
    return fd;
}

ssize_t writeOnSmallDisk(int fd, const void* bytes, size_t count) {
    std::unique_lock<std::mutex> hold(disk.lock);
    if (lseek(fd, 0, SEEK_CUR) == 0 && disk.started < kThreads) {
        ++disk.started;
        disk.begun.notify_all();
        // Only a guard against a pool that starts fewer threads: the
        // outcome does not depend on it.
        disk.begun.wait_for(hold, std::chrono::seconds(30), [] { return disk.started >= kThreads; });
    }
    if (disk.used() + count > disk.bytes) {
        errno = ENOSPC;
        return -1;
    }
    return write(fd, bytes, count);
}

TEST(LhaFullDisk, WhatFitsAloneComesOutOfAParallelExtraction) {
    for (const Layout& layout : {kSixOntoTwo, kManyOntoFew}) {
        SCOPED_TRACE(layout.what);
        TempDir made;
        ASSERT_TRUE(writeBytes(made / "a.lzh", archiveOf(layout)));
        for (const char* verb : {"e", "x"}) {
            SCOPED_TRACE(verb);
            TempDir out;
            disk.bytes = layout.diskBytes;
            disk.target = out.path;
            disk.workFiles.clear();
            disk.started = 0;
            LhaRun run = runLha({verb, made / "a.lzh", out.path + "/"}, [] {
                lha.decodeThreads = kThreads;
                lha.hooks.openAt = openOnSmallDisk;
                lha.hooks.writeBytes = writeOnSmallDisk;
            });
            Paths cut;
            const Paths files = filesAndCut(layout, out.path, cut);
            expectWhatFits(layout, run, files, cut);
        }
    }
}

// The real thing where this process may mount: a small tmpfs in a mount
// namespace of its own, the built program run on it. The child reports
// the run and the files as "STATUS\nNAME:GOOD|CUT\n...--\nOUTPUT".
constexpr int kCannotMount = 77;

bool enterOwnMountNamespace() {
    if (unshare(CLONE_NEWNS) == 0) return true;
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    writeFile("/proc/self/setgroups", "deny");
    writeFile("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1\n");
    writeFile("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1\n");
    return true;
}

[[noreturn]] void extractOnTmpfs(const std::string& archive, const std::string& mountPoint, int reportFd) {
    const std::string options = "size=" + std::to_string(kSixOntoTwo.diskBytes);
    if (!enterOwnMountNamespace() || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", mountPoint.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
        _exit(kCannotMount);
    LhaRun run = runLhaProgram({"e", archive, mountPoint + "/"});
    std::string report = std::to_string(run.status) + "\n";
    Paths cut;
    for (const std::string& f : filesAndCut(kSixOntoTwo, mountPoint, cut)) {
        const bool whole = std::find(cut.begin(), cut.end(), f) == cut.end();
        report += f + (whole ? ":GOOD\n" : ":CUT\n");
    }
    report += "--\n" + run.output;
    for (size_t at = 0; at < report.size();) {
        const ssize_t n = write(reportFd, report.data() + at, report.size() - at);
        if (n <= 0) _exit(1);
        at += size_t(n);
    }
    _exit(0);
}

TEST(LhaFullDisk, WhatFitsAloneComesOutOnASmallTmpfs) {
    TempDir made;
    ASSERT_TRUE(writeBytes(made / "six.lzh", archiveOf(kSixOntoTwo)));
    ASSERT_EQ(mkdir((made / "disk").c_str(), 0700), 0);
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(pipeFds[0]);
        extractOnTmpfs(made / "six.lzh", made / "disk", pipeFds[1]);
    }
    close(pipeFds[1]);
    std::string report;
    char buf[4096];
    for (ssize_t n; (n = read(pipeFds[0], buf, sizeof buf)) > 0;) report.append(buf, size_t(n));
    close(pipeFds[0]);
    int wstatus = 0;
    ASSERT_EQ(waitpid(pid, &wstatus, 0), pid);
    ASSERT_TRUE(WIFEXITED(wstatus));
    if (WEXITSTATUS(wstatus) == kCannotMount) GTEST_SKIP() << "no tmpfs can be mounted here";
    ASSERT_EQ(WEXITSTATUS(wstatus), 0);
    const size_t end = report.find("--\n");
    ASSERT_NE(end, std::string::npos) << report;
    LhaRun run{std::stoi(report), report.substr(end + 3)};
    Paths files, cut;
    for (size_t at = report.find('\n') + 1; at < end; at = report.find('\n', at) + 1) {
        const std::string line = report.substr(at, report.find('\n', at) - at);
        const size_t colon = line.rfind(':');
        files.push_back(line.substr(0, colon));
        if (line.substr(colon) != ":GOOD") cut.push_back(files.back());
    }
    expectWhatFits(kSixOntoTwo, run, files, cut);
}

}  // namespace
