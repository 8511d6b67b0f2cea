// Running out of memory ends the program with a message, not an abort: the
// built program lists an archive far larger than the address space it is
// allowed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/sanitizer.h"
#include "support/lzhwriter.h"

namespace {

struct LimitedRun {
    int status;  // the exit status, 128 + N for signal N
    std::string errors;
};

// Runs the program with its address space limited to `bytes`, standard
// output discarded and standard error kept.
LimitedRun runLimited(const std::vector<std::string>& words, rlim_t bytes) {
    int fds[2];
    if (::pipe(fds) != 0) return {-1, ""};
    std::vector<char*> argv;
    for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const rlimit limit = {bytes, bytes};
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, STDIN_FILENO);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(fds[1], STDERR_FILENO);
        ::close(fds[0]);
        if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(120);
        execv(argv[0], argv.data());
        _exit(121);
    }
    ::close(fds[1]);
    LimitedRun run = {-1, ""};
    char buffer[512];
    ssize_t n;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) run.errors.append(buffer, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    if (waitpid(pid, &status, 0) == pid)
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

// --list writes each row as its header is read: some 40 MB of entries, had
// they been kept, list whole in 28 MB of address space for everything, the
// program's libraries included.
TEST(OutOfMemory, ListingStreamsInLittleMemory) {
    if (kSanitized) GTEST_SKIP() << "the sanitizers need more address space than any limit leaves";
    const char* bin = std::getenv("LZH_BIN");
    if (!bin || !*bin) GTEST_SKIP() << "LZH_BIN is not set";
    LzhMember member;
    member.name = "F.TXT";
    const std::string one = lzhMemberBytes(member);
    std::string bytes;
    bytes.reserve(one.size() * 400000 + 1);
    for (int i = 0; i < 400000; ++i) bytes += one;
    bytes += '\0';
    const std::string path = tempArchivePath("huge.lzh");
    ASSERT_TRUE(writeBytes(path, bytes));

    const LimitedRun run = runLimited({std::string(bin) + "/lzhbrowse", "--list", path}, 28u << 20);
    ::unlink(path.c_str());
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
}

}  // namespace
