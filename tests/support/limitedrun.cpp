#include "support/limitedrun.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "support/lzhwriter.h"

namespace {

bool applyLimit(int resource, rlim_t value) {
    if (value == RLIM_INFINITY) return true;
    const rlimit limit = {value, value};
    return setrlimit(resource, &limit) == 0;
}

bool applyLimits(const RunLimits& limits) {
    return applyLimit(RLIMIT_CPU, limits.cpuSeconds) && applyLimit(RLIMIT_AS, limits.addressSpace) &&
           applyLimit(RLIMIT_FSIZE, limits.fileSize);
}

int statusOf(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string contentsOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

LimitedRun runLimited(const std::vector<std::string>& words, const RunLimits& limits) {
    const std::string outPath = tempArchivePath("limited.out"), errPath = tempArchivePath("limited.err");
    std::vector<char*> argv;
    for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return {-1, "", ""};
    if (pid == 0) {
        const int null = ::open("/dev/null", O_RDONLY);
        const int out = limits.discardOutput ? ::open("/dev/null", O_WRONLY)
                                             : ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (null < 0 || out < 0 || err < 0) _exit(120);
        ::dup2(null, STDIN_FILENO);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(err, STDERR_FILENO);
        if (!applyLimits(limits)) _exit(120);
        execv(argv[0], argv.data());
        _exit(121);
    }
    LimitedRun run = {statusOf(pid), contentsOf(outPath), contentsOf(errPath)};
    ::unlink(outPath.c_str());
    ::unlink(errPath.c_str());
    return run;
}
