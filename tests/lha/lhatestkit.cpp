#include "lhatestkit.h"

#include <fcntl.h>
#if __has_include(<pty.h>)
#include <pty.h>
#else
#include <util.h>
#endif
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/lzhwriter.h"
#include "lhacommand.h"
#include "lhastate.h"

namespace fs = std::filesystem;

namespace {

// DOS times are local times: the corpus's expected times are those of UTC.
const bool kUtc = [] {
    setenv("TZ", "UTC", 1);
    tzset();
    return true;
}();

OverwriteAnswer answerNo(const OverwriteQuestion&) { return OverwriteAnswer::No; }

std::string slurp(FILE* f) {
    std::string out;
    std::rewind(f);
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    return out;
}

}  // namespace

LhaRun runLha(const std::vector<std::string>& args, void (*prepare)()) {
    resetLhaState();
    lha.hooks.askOverwrite = answerNo;
    if (prepare) prepare();
    FILE* out = std::tmpfile();
    lha.out = out;
    std::vector<std::string> words = {"LHA"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    int status = lhaMain(int(words.size()), argv.data());
    std::string text = slurp(out);
    std::fclose(out);
    resetLhaState();
    return {status, text};
}

namespace {

// fork and exec rather than posix_spawn, so that the child can be set up.
pid_t startProgram(const std::vector<std::string>& words, int outFd, ChildSetup inChild) {
    std::vector<std::string> copy = words;
    std::vector<char*> argv;
    for (std::string& w : copy) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid != 0) return pid;
    int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (in >= 0) dup2(in, 0);
    dup2(outFd, 1);
    dup2(outFd, 2);
    if (inChild) inChild();
    execvp(argv[0], argv.data());
    _exit(127);
}

int exitStatus(pid_t pid) {
    int wstatus = 0;
    if (pid < 0 || waitpid(pid, &wstatus, 0) != pid) return 127;
    return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
}

std::vector<std::string> lhaWords(const std::vector<std::string>& args) {
    std::vector<std::string> words = {binDir() + "/LHA"};
    words.insert(words.end(), args.begin(), args.end());
    return words;
}

}  // namespace

std::string binDir() {
    const char* bin = std::getenv("LZH_BIN");
    return bin && *bin ? bin : LHA_TEST_BIN;
}

LhaRun runProgram(const std::vector<std::string>& words, ChildSetup inChild) {
    FILE* out = std::tmpfile();
    int status = exitStatus(startProgram(words, fileno(out), inChild));
    std::string text = slurp(out);
    std::fclose(out);
    return {status, text};
}

LhaRun runLhaProgram(const std::vector<std::string>& args, ChildSetup inChild) {
    return runProgram(lhaWords(args), inChild);
}

int startLhaProgram(const std::vector<std::string>& args, ChildSetup inChild) {
    int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
    pid_t pid = startProgram(lhaWords(args), quiet, inChild);
    if (quiet >= 0) close(quiet);
    return pid;
}

LhaRun runLhaOnTerminal(const std::vector<std::string>& args, const std::string& answer, unsigned short rows) {
    std::vector<std::string> words = lhaWords(args);
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    int master = -1;
    struct winsize size{};
    size.ws_row = rows;
    size.ws_col = 80;
    pid_t pid = forkpty(&master, nullptr, nullptr, rows ? &size : nullptr);
    if (pid == 0) {
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (pid < 0) return {127, "forkpty failed"};
    std::string text;
    bool answered = false;
    char buf[512];
    for (;;) {
        ssize_t n = read(master, buf, sizeof buf);
        if (n <= 0) break;  // EIO once the program has ended
        text.append(buf, size_t(n));
        if (!answered && text.find("[Y/N/A]") != std::string::npos) {
            answered = true;
            ssize_t ignored = write(master, answer.data(), answer.size());
            (void)ignored;
        }
    }
    close(master);
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    return {WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus), text};
}

bool haveProgram(const char* name) {
    return runProgram({"sh", "-c", std::string("command -v ") + name}).status == 0;
}

namespace {

std::optional<std::string> runJlha(const std::vector<std::string>& words, const std::string& input) {
    static const std::string jar = "/usr/share/java/jlha.jar";
    const char* source = std::getenv("LZH_SOURCE");
    const std::string tool = std::string(source && *source ? source : LHA_TEST_SOURCE) + "/tests/support/JlhaPack.java";
    if (!exists(jar) || !exists(tool) || !haveProgram("java")) return std::nullopt;
    TempDir dir;
    writeFile(dir / "in", input);
    std::vector<std::string> argv = {"env", "HOME=" + dir.path, "java", "-XX:-UsePerfData", "-cp", jar, tool};
    argv.insert(argv.end(), words.begin(), words.end());
    argv.insert(argv.end(), {dir / "in", dir / "out"});
    if (runProgram(argv).status != 0) return std::nullopt;
    return readFile(dir / "out");
}

}  // namespace

std::optional<std::string> jlhaPack(const char* method, const std::string& original) {
    return runJlha({"pack", method}, original);
}

std::optional<std::string> jlhaUnpack(const char* method, const std::string& packed, uint64_t size) {
    return runJlha({"unpack", method, std::to_string(size)}, packed);
}

std::string corpusDir() {
    const char* shared = std::getenv("LZH_SHARED");
    if (!shared) shared = LHA_TEST_SHARED;
    std::string dir = std::string(shared) + "/corpus";
    return fs::exists(dir + "/expected.tsv") ? dir : std::string();
}

TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "lha-test-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    path = made ? made : "";
}

TempDir::~TempDir() {
    std::error_code ignored;
    if (!path.empty()) fs::remove_all(path, ignored);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

bool exists(const std::string& path) {
    std::error_code ignored;
    return fs::exists(fs::symlink_status(path, ignored));
}

uint16_t crc16Of(const std::string& bytes) { return lzhCrc16(bytes); }

std::vector<std::string> entriesBelow(const std::string& root) {
    std::vector<std::string> out;
    std::error_code ignored;
    for (auto it = fs::recursive_directory_iterator(root, ignored); it != fs::recursive_directory_iterator(); ++it)
        out.push_back(fs::relative(it->path(), root).string());
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> filesBelow(const std::string& root) {
    std::vector<std::string> out;
    for (const std::string& entry : entriesBelow(root))
        if (fs::is_regular_file(fs::symlink_status(root + "/" + entry))) out.push_back(entry);
    return out;
}

int noUnnamedFiles(int dirFd, const char* name, int flags, mode_t mode) {
#ifdef O_TMPFILE
    if ((flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
#endif
    return openat(dirFd, name, flags, mode);
}

std::vector<MemberHeader> walkedMembers(ArchiveWalk& walk) {
    std::vector<MemberHeader> members;
    walkMembers(walk, [&](const MemberHeader& member) {
        members.push_back(member);
        return true;
    });
    return members;
}

namespace {

ssize_t diskFullAfter100(int fd, const void* bytes, size_t count) {
    static size_t written = 0;
    if (written >= 100) {
        written = 0;
        errno = ENOSPC;
        return -1;
    }
    written += count;
    return write(fd, bytes, count);
}
ssize_t diskFull(int, const void*, size_t) {
    errno = ENOSPC;
    return -1;
}
int readOnlyDirectory(int, const char*, int, mode_t) {
    errno = EACCES;
    return -1;
}
int syncFails(int) {
    errno = EIO;
    return -1;
}
int renameFails(int, const char*, int, const char*) {
    errno = EXDEV;
    return -1;
}

}  // namespace

const std::vector<WriteFailureCase> kWriteFailureCases = {
    {"DiskFullAtOnce", [] { lha.hooks.writeBytes = diskFull; }},
    {"DiskFullLater", [] { lha.hooks.writeBytes = diskFullAfter100; }},
    {"ReadOnlyDirectory", [] { lha.hooks.openAt = readOnlyDirectory; }},
    {"SyncFails", [] { lha.hooks.syncFile = syncFails; }},
    {"RenameFails", [] { lha.hooks.renameAt = renameFails; }},
};
