#pragma once
// Running LHA in-process and as the built program, fresh directories, and
// reading back what landed on disk.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "memberwalk.h"

struct LhaRun {
    int status;
    std::string output;
};

// In-process, from a clean state, with overwrite questions answered No;
// `prepare` may replace hooks after the reset.
LhaRun runLha(const std::vector<std::string>& args, void (*prepare)() = nullptr);
// Runs in the child just before the program starts: limits, signal
// dispositions, a time limit (alarm) so that a hang ends the run.
using ChildSetup = void (*)();

// Where the built programs are: LZH_BIN, or the build's own folder.
std::string binDir();
// The built LHA binary from binDir(), standard input from /dev/null.
LhaRun runLhaProgram(const std::vector<std::string>& args, ChildSetup inChild = nullptr);
// The same, started and not waited for: its output goes to /dev/null.
// The process id, or -1.
int startLhaProgram(const std::vector<std::string>& args, ChildSetup inChild = nullptr);
// The built program on a pseudo-terminal: `answer` is typed once the
// program asks whether to overwrite. `rows` 0 leaves the terminal's size
// unset (the program takes 24 rows); otherwise it has `rows` x 80.
LhaRun runLhaOnTerminal(const std::vector<std::string>& args, const std::string& answer, unsigned short rows = 0);
// Any program along PATH with its arguments; status 127 when it could not
// run, 128 + N when signal N ended it.
LhaRun runProgram(const std::vector<std::string>& argv, ChildSetup inChild = nullptr);

bool haveProgram(const char* name);
// An openAt hook for LHA: the file system of a test without unnamed files
// (O_TMPFILE), so that the named work file is used.
int noUnnamedFiles(int dirFd, const char* name, int flags, mode_t mode);

// jLHA's own encoder of `method` on `original`, or its decoder of
// `packed` to `size` bytes (tests/support/JlhaPack.java); nothing where
// java or jLHA is missing, or jLHA failed.
std::optional<std::string> jlhaPack(const char* method, const std::string& original);
std::optional<std::string> jlhaUnpack(const char* method, const std::string& packed, uint64_t size);

// The corpus folder from LZH_SHARED, empty when it is absent.
std::string corpusDir();

struct TempDir {
    std::string path;
    TempDir();
    ~TempDir();
    std::string operator/(const std::string& name) const { return path + "/" + name; }
};

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);
bool exists(const std::string& path);
uint16_t crc16Of(const std::string& bytes);
// Regular files below `root`, relative paths with '/', sorted.
std::vector<std::string> filesBelow(const std::string& root);
// Every path below `root` (files, directories, links), relative, sorted.
std::vector<std::string> entriesBelow(const std::string& root);

// Every member LHA's header walk finds in the open archive, in order.
std::vector<MemberHeader> walkedMembers(ArchiveWalk& walk);

// The ways writing a new archive can fail: a full disk at once and after
// 100 bytes, no file allowed in the directory, a failing sync, a failing
// rename. Each installs its hooks after the reset (runLha's `prepare`).
struct WriteFailureCase {
    const char* name;
    void (*inject)();
};
extern const std::vector<WriteFailureCase> kWriteFailureCases;
