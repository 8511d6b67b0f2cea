// LHA ended from outside or by its limits -- killed, signalled, a file size
// limit, no memory left -- leaves nothing beside the archive, and the
// archive whole: the old one byte for byte, or the complete new one.
#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "lhastate.h"
#include "lhatestkit.h"
#include "support/lzhwriter.h"
#include "workfile.h"

namespace {

using Paths = std::vector<std::string>;

// Stored members of `size` bytes each named M0000.BIN...; the CRC is left
// 0, as d never looks at it.
std::string storedArchive(int count, size_t size, std::vector<LzhMemberLayout>& layout) {
    std::vector<LzhMember> members;
    for (int i = 0; i < count; ++i) {
        LzhMember m;
        char name[16];
        std::snprintf(name, sizeof name, "M%04d.BIN", i);
        m.name = name;
        m.data.assign(size, char('a' + i % 26));
        m.crc = 0;
        members.push_back(std::move(m));
    }
    return lzhArchive(members, {}, &layout);
}

std::string withoutFirst(const std::string& archive, const std::vector<LzhMemberLayout>& layout) {
    return archive.substr(layout[1].headerStart);
}

void endAfterAMinute() { alarm(60); }

// The size of the new file `pid` writes in `dir`: any file it has open
// there but the archive (an unnamed one shows as "#inode (deleted)");
// -1 while there is none.
long long newFileSize(pid_t pid, const std::string& dir, const std::string& archive) {
    std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    DIR* listing = opendir(fds.c_str());
    if (!listing) return -1;
    long long size = -1;
    while (const dirent* e = readdir(listing)) {
        std::string fd = fds + "/" + e->d_name;
        char target[4096];
        ssize_t n = readlink(fd.c_str(), target, sizeof target - 1);
        if (n <= 0) continue;
        std::string link(target, size_t(n));
        struct stat info;
        if (link.rfind(dir + "/", 0) == 0 && link != archive && stat(fd.c_str(), &info) == 0)
            size = info.st_size;
    }
    closedir(listing);
    return size;
}

// Waits until the new archive has `bytes` written (or the child has ended);
// true when the child is still at work.
bool waitUntilWritten(pid_t pid, const std::string& dir, const std::string& archive, long long bytes) {
    for (;;) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return false;
        if (bytes < 0 || newFileSize(pid, dir, archive) >= bytes) return true;
        usleep(100);
    }
}

TEST(LhaKilled, DeleteKilledAtAnyMomentLeavesTheArchiveWhole) {
    TempDir dir;
    std::vector<LzhMemberLayout> layout;
    const std::string original = storedArchive(40, size_t(1) << 20, layout);
    const std::string deleted = withoutFirst(original, layout);
    const std::string arc = dir / "big.lzh";
    const long long total = (long long)deleted.size();
    // -1: at once, before anything is written.
    const long long moments[] = {-1, 1, total / 4, total / 2, total * 9 / 10, total};
    int whileWriting = 0;
    for (long long bytes : moments) {
        SCOPED_TRACE("killed after " + std::to_string(bytes) + " bytes");
        ASSERT_TRUE(writeBytes(arc, original));
        pid_t pid = startLhaProgram({"d", arc, "M0000.BIN"}, endAfterAMinute);
        ASSERT_GT(pid, 0);
        if (waitUntilWritten(pid, dir.path, arc, bytes)) {
            if (bytes > 0) ++whileWriting;
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        ASSERT_EQ(entriesBelow(dir.path), Paths{"big.lzh"});
        std::string now = readFile(arc);
        EXPECT_TRUE(now == original || now == deleted) << now.size() << " bytes";
    }
    RecordProperty("killedWhileWriting", whileWriting);
    // Not every moment is caught before the delete ends, but some must be:
    // else the kill never met a half-written archive.
    EXPECT_GT(whileWriting, 0);
}


// a onto a large archive, killed before it writes, while it copies the
// members kept, while it packs and writes the files, and after: the old
// archive whole, or the complete new one, and nothing beside it.
TEST(LhaKilled, AddKilledAtAnyMomentLeavesTheOldArchiveWhole) {
    TempDir dir, sources;
    std::vector<LzhMemberLayout> layout;
    const std::string original = storedArchive(24, size_t(1) << 20, layout);
    const std::string arc = dir / "big.lzh";
    std::string text;
    for (int i = 0; text.size() < (size_t(3) << 20); ++i) text += "line " + std::to_string(static_cast<long long>(i) * 7919 % 100003) + "\n";
    for (const char* name : {"one.txt", "two.txt", "three.txt"}) writeFile(sources / name, text + name);
    const long long total = (long long)original.size() + 3 * (long long)text.size() / 4;
    const long long moments[] = {-1, 1, total / 4, total / 2, total * 3 / 4, total * 2};
    int whileWriting = 0;
    for (long long bytes : moments) {
        SCOPED_TRACE("killed after " + std::to_string(bytes) + " bytes");
        ASSERT_TRUE(writeBytes(arc, original));
        pid_t pid = startLhaProgram({"a", arc, sources.path + "/", "."}, endAfterAMinute);
        ASSERT_GT(pid, 0);
        const bool killed = waitUntilWritten(pid, dir.path, arc, bytes);
        if (killed) {
            ++whileWriting;
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        ASSERT_EQ(entriesBelow(dir.path), Paths{"big.lzh"});
        const std::string now = readFile(arc);
        if (now == original) continue;
        EXPECT_EQ(now.substr(0, original.size() - 1), original.substr(0, original.size() - 1));
        // The kept members' CRCs are left 0: only the files added are tested.
        LhaRun test = runLhaProgram({"t", arc, "*.txt"});
        EXPECT_EQ(test.status, 0) << test.output;
        EXPECT_NE(test.output.find("Tested   two.txt"), std::string::npos) << test.output;
    }
    RecordProperty("killedWhileWriting", whileWriting);
}

int signalToRaise;
ssize_t signalledWrite(int fd, const void* bytes, size_t count) {
    raise(signalToRaise);
    return write(fd, bytes, count);
}
int signalledRename(int fromDir, const char* from, int toDir, const char* to) {
    raise(signalToRaise);
    return renameat(fromDir, from, toDir, to);
}

struct Moment {
    const char* what;
    bool named;
    void (*inject)();
};

const Moment kMoments[] = {
    {"writing an unnamed file", false, [] { lha.hooks.writeBytes = signalledWrite; }},
    {"renaming an unnamed file", false, [] { lha.hooks.renameAt = signalledRename; }},
    {"writing a named work file", true, [] { lha.hooks.writeBytes = signalledWrite; }},
    {"renaming a named work file", true, [] { lha.hooks.renameAt = signalledRename; }},
};

const Moment* moment;

void noCoreDumps() {  // SIGQUIT would dump one
    struct rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
}

TEST(LhaKilled, EndingSignalsLeaveNoWorkFile) {
    GTEST_FLAG_SET(death_test_style, "fast");  // the child must write where the parent looks
    std::vector<LzhMemberLayout> layout;
    const std::string original = storedArchive(3, 1000, layout);
    const int signals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, SIGXCPU, SIGRTMIN};
    for (const Moment& m : kMoments) {
        for (int signal : signals) {
            SCOPED_TRACE(std::string(m.what) + ", signal " + std::to_string(signal));
            TempDir dir;
            std::string arc = dir / "a.lzh";
            ASSERT_TRUE(writeBytes(arc, original));
            moment = &m;
            signalToRaise = signal;
            EXPECT_EXIT(
                {
                    noCoreDumps();
                    installWorkFileCleanup();
                    runLha({"d", arc, "M0001.BIN"}, [] {
                        if (moment->named) lha.hooks.openAt = noUnnamedFiles;
                        moment->inject();
                    });
                    std::_Exit(0);
                },
                ::testing::KilledBySignal(signal), "");
            EXPECT_EQ(entriesBelow(dir.path), Paths{"a.lzh"});
            EXPECT_EQ(readFile(arc), original);
        }
    }
}

// A signal the parent ignores (SIGHUP under nohup) does not end the delete.
TEST(LhaKilled, IgnoredSignalStaysIgnored) {
    GTEST_FLAG_SET(death_test_style, "fast");
    TempDir dir;
    std::vector<LzhMemberLayout> layout;
    const std::string original = storedArchive(3, 1000, layout);
    std::string arc = dir / "a.lzh";
    ASSERT_TRUE(writeBytes(arc, original));
    signalToRaise = SIGHUP;
    EXPECT_EXIT(
        {
            std::signal(SIGHUP, SIG_IGN);
            installWorkFileCleanup();
            LhaRun run = runLha({"d", arc, "M0000.BIN"}, [] { lha.hooks.writeBytes = signalledWrite; });
            std::_Exit(run.status);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(readFile(arc), withoutFirst(original, layout));
}

// setrlimit(RLIMIT_FSIZE): the write fails with EFBIG instead of SIGXFSZ
// ending the program without a word.
void fileSizeLimit() {
    endAfterAMinute();
    struct rlimit limit{64 * 1024, 64 * 1024};
    setrlimit(RLIMIT_FSIZE, &limit);
}

TEST(LhaLimits, FileSizeLimitIsAWriteError) {
    TempDir dir;
    std::vector<LzhMember> members(2);
    for (LzhMember& m : members) m.data.assign(100 * 1024, 'x');
    members[1].name = "OTHER.TXT";
    const std::string original = lzhArchive(members);
    const std::string arc = dir / "a.lzh";
    ASSERT_TRUE(writeBytes(arc, original));
    const std::vector<std::string> commands[] = {
        {"d", arc, "FILE.TXT"},
        {"x", arc, dir / "out/"},
    };
    for (const std::vector<std::string>& command : commands) {
        SCOPED_TRACE(command[0]);
        LhaRun run = runLhaProgram(command, fileSizeLimit);
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_NE(run.output.find("File too large"), std::string::npos) << run.output;
        EXPECT_EQ(readFile(arc), original);
        EXPECT_EQ(filesBelow(dir.path), Paths{"a.lzh"}) << run.output;
    }
}

ssize_t noMemory(int, const void*, size_t) { throw std::bad_alloc(); }

TEST(LhaLimits, RunningOutOfMemoryIsAMessage) {
    struct Case {
        const char* what;
        std::vector<std::string> args;  // after the archive
        bool named;
    };
    const Case cases[] = {
        {"d", {"d"}, false},
        {"d with a named work file", {"d"}, true},
        {"x", {"x"}, false},
        {"x with a named work file", {"x"}, true},
    };
    std::vector<LzhMemberLayout> layout;
    const std::string original = storedArchive(3, 1000, layout);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        std::string arc = dir / "a.lzh";
        ASSERT_TRUE(writeBytes(arc, original));
        std::vector<std::string> args = {c.args[0], arc};
        args.push_back(c.args[0] == "d" ? "M0001.BIN" : dir / "out/");
        static bool named;
        named = c.named;
        LhaRun run = runLha(args, [] {
            if (named) lha.hooks.openAt = noUnnamedFiles;
            lha.hooks.writeBytes = noMemory;
        });
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_NE(run.output.find("LHA: not enough memory\n"), std::string::npos) << run.output;
        EXPECT_EQ(readFile(arc), original);
        EXPECT_EQ(filesBelow(dir.path), Paths{"a.lzh"}) << run.output;
    }
}

// The real allocation failure: d of every one of a million members, in an
// address space far too small for the list of those it deletes (16 bytes a
// member) though large enough for the program itself (it lists a small
// archive in 8 MB).
void smallAddressSpace() {
    endAfterAMinute();
    struct rlimit limit{16 << 20, 16 << 20};
    setrlimit(RLIMIT_AS, &limit);
}

TEST(LhaLimits, MillionsOfMembersInTooLittleMemory) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#endif
    TempDir dir;
    LzhMember m;
    m.level = 0;
    m.name = "A";
    const std::string one = lzhMemberBytes(m);
    std::string original;
    original.reserve(one.size() * 1000000 + 1);
    for (int i = 0; i < 1000000; ++i) original += one;
    original += '\0';
    const std::string arc = dir / "many.lzh";
    ASSERT_TRUE(writeBytes(arc, original));
    LhaRun run = runLhaProgram({"d", arc, "A"}, smallAddressSpace);
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("LHA: not enough memory\n"), std::string::npos) << run.output;
    EXPECT_EQ(filesBelow(dir.path), Paths{"many.lzh"});
    EXPECT_EQ(readFile(arc), original);
}

TEST(LhaWorkFiles, NamesAreRandomEachTime) {
    std::string first = workFileName(".X.LZH"), second = workFileName(".X.LZH");
    EXPECT_NE(first, second);
    EXPECT_EQ(first.size(), std::string(".X.LZH").size() + 17) << first;
    EXPECT_EQ(first.rfind(".X.LZH.", 0), 0u) << first;
}

}  // namespace
