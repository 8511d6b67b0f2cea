// Child programs and the printer spooler, with small shell scripts standing
// in for the programs: each writes down the arguments it got.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/terminal.h"
#include "support/headless.h"

namespace {

class Processes : public ::testing::Test {
protected:
    std::string dir;
    std::string oldPath, oldCwd;
    bool hadComspec = false;
    std::string oldComspec;

    void SetUp() override {
        useRealHost();
        useHeadlessTerminal();
        dir = makeWorkDir();
        ASSERT_FALSE(dir.empty());
        oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        oldCwd = currentDir();
        if (const char* c = std::getenv("COMSPEC")) {
            hadComspec = true;
            oldComspec = c;
        }
        unsetenv("COMSPEC");
        unsetenv("PRINTER");
        unsetenv("LPDEST");
        ::mkdir((dir + "/bin").c_str(), 0700);
        ::mkdir((dir + "/other").c_str(), 0700);
        setenv("RECORD", (dir + "/record").c_str(), 1);
        // The recorder writes one bracketed line per argument after argv[0].
        script("bin/rec", "for a; do printf '[%s]\\n' \"$a\"; done >\"$RECORD\"; exit 7");
    }
    void TearDown() override {
        setenv("PATH", oldPath.c_str(), 1);
        if (hadComspec) setenv("COMSPEC", oldComspec.c_str(), 1);
        changeDir(oldCwd.c_str());
        removeTree(dir);
        useRealHost();
    }
    void script(const std::string& name, const std::string& body, mode_t mode = 0700) {
        const std::string path = dir + "/" + name;
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        ::chmod(path.c_str(), mode);
    }
    std::string record() {
        std::ifstream in(dir + "/record");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(Processes, ArgumentVectorReachesTheChildWordForWordUpToTheFirstEmptyOne) {
    struct Case {
        std::vector<std::string> argv;
        const char* recorded;
    } cases[] = {
        {{"rec", "e", "/tmp/a b.lzh", "dir/"}, "[e]\n[/tmp/a b.lzh]\n[dir/]\n"},
        {{"rec", "a", "", "b"}, "[a]\n"},
        {{"rec", ""}, ""},
        {{"rec", "*", "$HOME", "; rm x", "`id`", "'\""}, "[*]\n[$HOME]\n[; rm x]\n[`id`]\n['\"]\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(runProgram(dir + "/bin/rec", c.argv), 7);
        EXPECT_EQ(record(), c.recorded) << c.argv.size();
    }
    EXPECT_EQ(headless.suspends, 4);
    EXPECT_EQ(headless.resumes, 4);
}

TEST_F(Processes, ProgramThatCannotStartGivesMinusOne) {
    script("bin/plain", "exit 0", 0600);  // not executable
    EXPECT_EQ(runProgram(dir + "/bin/missing", {"missing"}), -1);
    EXPECT_EQ(runProgram(dir + "/bin/plain", {"plain"}), -1);
    EXPECT_EQ(runProgram(dir + "/bin", {"bin"}), -1);
    EXPECT_EQ(headless.resumes, 3);  // the screen comes back all the same
}

TEST_F(Processes, BareNameIsFoundAlongPathButNeverInTheCurrentDirectory) {
    script("other/rec", "echo other >\"$RECORD\"");
    script("other/plain", "exit 0", 0600);
    ASSERT_TRUE(changeDir((dir + "/bin").c_str()));
    struct Case {
        std::string path;
        int status;
    } cases[] = {
        {dir + "/bin", 7},
        {"/nonexistent:" + dir + "/bin", 7},
        {dir + "/other:" + dir + "/bin", 0},
        {"", -1},
        {":", -1},
        {".", -1},
        {"bin:../bin", -1},
        {"/nonexistent", -1},
    };
    for (const Case& c : cases) {
        setenv("PATH", c.path.c_str(), 1);
        EXPECT_EQ(runProgramOnPath("rec", {"rec", "x"}), c.status) << "PATH=" << c.path;
    }
    setenv("PATH", (dir + "/other:" + dir + "/bin").c_str(), 1);
    EXPECT_EQ(runProgramOnPath("plain", {"plain"}), -1);  // not executable: not taken
    unsetenv("PATH");
    EXPECT_EQ(runProgramOnPath("rec", {"rec"}), -1);
}

TEST_F(Processes, NameWithDirectoryRunsAsGiven) {
    setenv("PATH", "/nonexistent", 1);
    ASSERT_TRUE(changeDir(dir.c_str()));
    EXPECT_EQ(runProgramOnPath("./bin/rec", {"rec", "y"}), 7);
    EXPECT_EQ(record(), "[y]\n");
    EXPECT_EQ(runProgramOnPath(dir + "/bin/rec", {"rec", "z"}), 7);
    EXPECT_EQ(record(), "[z]\n");
}

TEST_F(Processes, ExitStatusAndSignalDeath) {
    script("bin/three", "exit 3");
    script("bin/killed", "kill -TERM $$");
    EXPECT_EQ(runProgram(dir + "/bin/three", {"three"}), 3);
    EXPECT_EQ(runProgram(dir + "/bin/killed", {"killed"}), 128 + SIGTERM);
}

TEST_F(Processes, ShellRunsTheLineThroughComspecOrSh) {
    ASSERT_TRUE(changeDir(dir.c_str()));
    EXPECT_EQ(runShell("printf '%s' \"one two\" >shell-out; exit 4"), 4);
    std::ifstream out(dir + "/shell-out");
    std::string text;
    std::getline(out, text);
    EXPECT_EQ(text, "one two");

    setenv("COMSPEC", (dir + "/bin/rec").c_str(), 1);
    EXPECT_EQ(runShell("./\"a b.bat\""), 7);
    EXPECT_EQ(record(), "[-c]\n[./\"a b.bat\"]\n");
}

// ---- process groups -----------------------------------------------------------
// Each case runs the program's side in a forked process ("the program"),
// which can be stopped, signalled and put in a session of its own without
// touching the test runner; its standard input is /dev/null unless it is
// given a pseudo-terminal.

// A script line that writes the shell's process id, its process group and
// the terminal's foreground group (fields 3 and 6 after the command name).
constexpr const char* kRecordGroups =
    "set -- $(sed 's/.*) //' /proc/$$/stat); echo \"$$ $3 $6\" >\"$RECORD.new\"; mv \"$RECORD.new\" \"$RECORD\"";

std::string fieldOfStat(pid_t pid, int field) {  // 1: the state after the name
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t end = text.rfind(')');
    if (end == std::string::npos) return std::string();
    std::istringstream fields(text.substr(end + 2));
    std::string value;
    for (int i = 0; i < field && fields >> value; ++i) {
    }
    return value;
}

// Gone, or a zombie nobody reaps (an orphan in a container without an init).
bool processGone(pid_t pid) {
    const std::string state = fieldOfStat(pid, 1);
    return state.empty() || state == "Z";
}

// Polls up to ten seconds; the answer is what counts, not the time it took.
bool eventually(const std::function<bool()>& condition) {
    for (int tries = 0; tries < 1000; ++tries) {
        if (condition()) return true;
        usleep(10000);
    }
    return condition();
}

// Forks the program, which runs `body` and exits with what it returns.
pid_t program(const std::function<int()>& body) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_RDONLY);
        ::dup2(null, STDIN_FILENO);
        ::close(null);
        _exit(body());
    }
    return pid;
}

class ProcessGroups : public Processes {
protected:
    std::string fileText(const std::string& path) {
        std::ifstream in(path);
        std::string text;
        std::getline(in, text);
        return text;
    }
    bool fileThere(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }
    std::vector<pid_t> recordedGroups() {
        std::istringstream in(record());
        std::vector<pid_t> ids(3, 0);
        in >> ids[0] >> ids[1] >> ids[2];
        return ids;
    }
};

int exitCode(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A forked program killed and reaped when the step that owns it ends
// before it does.
struct OwnedProgram {
    pid_t pid;
    ~OwnedProgram() {
        if (pid <= 0) return;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    int exitCode() {
        const int code = ::exitCode(pid);
        pid = -1;
        return code;
    }
};

TEST_F(ProcessGroups, ChildLeadsAProcessGroupOfItsOwn) {
    script("bin/groups", kRecordGroups);
    const pid_t runner = program([&] { return runProgram(dir + "/bin/groups", {"groups"}); });
    ASSERT_EQ(exitCode(runner), 0);
    const std::vector<pid_t> ids = recordedGroups();
    EXPECT_GT(ids[0], 0);
    EXPECT_EQ(ids[1], ids[0]);
    EXPECT_NE(ids[1], getpgrp());
}

// What an ending signal does to the child and to what the child started:
// the same signal for a hang-up, SIGTERM otherwise; a child that ignores it
// is killed after a short while. The program then ends by the signal.
TEST_F(ProcessGroups, AnEndingSignalEndsTheChildAndWhatItStarted) {
    // The grandchild writes down its own process id once it runs, and keeps
    // nothing of the test's output open.
    const std::string started =
        "sh -c 'echo $$ >\"$RECORD.g\"; mv \"$RECORD.g\" \"$RECORD.grandchild\"; exec sleep 60' "
        "</dev/null >/dev/null 2>&1 & "
        "while [ ! -f \"$RECORD.grandchild\" ]; do sleep 0.01; done; "
        "echo $$ >\"$RECORD.new\"; mv \"$RECORD.new\" \"$RECORD\"; ";
    script("bin/traps", "trap 'echo HUP >\"$RECORD.signal\"; exit 1' HUP; "
                        "trap 'echo TERM >\"$RECORD.signal\"; exit 1' TERM; " + started + "wait");
    script("bin/deaf", "trap '' HUP TERM; " + started + "while :; do wait; done");
    struct Case {
        int signal;
        const char* program;
        const char* childGot;  // "": the child ignores it
    } cases[] = {
        {SIGTERM, "traps", "TERM"},
        {SIGHUP, "traps", "HUP"},
        {SIGTERM, "deaf", ""},
    };
    for (const Case& c : cases) {
        for (const char* suffix : {"", ".signal", ".grandchild"}) ::unlink((dir + "/record" + suffix).c_str());
        const std::string path = dir + "/bin/" + c.program;
        const pid_t runner = program([&] {
            installSignalHandlers([] {});
            return runProgram(path, {c.program});
        });
        ASSERT_TRUE(eventually([&] { return fileThere(dir + "/record"); })) << c.program;
        kill(runner, c.signal);
        EXPECT_EQ(exitCode(runner), 128 + c.signal) << c.program;
        EXPECT_EQ(fileText(dir + "/record.signal"), c.childGot) << c.program;
        const pid_t child = std::stoi(record());
        const pid_t grandchild = std::stoi(fileText(dir + "/record.grandchild"));
        EXPECT_TRUE(eventually([&] { return processGone(child) && processGone(grandchild); })) << c.program;
        if (!processGone(grandchild)) kill(grandchild, SIGKILL);
    }
}

// While a child runs, an interrupt is the child's business, as with system():
// the program goes on and gets the child's status.
TEST_F(ProcessGroups, AnInterruptWhileAChildRunsIsLeftToTheChild) {
    // The sleep keeps nothing of the test's output open, and goes with the
    // test: ctest waits for every holder of its pipe.
    script("bin/waits", "trap 'exit 5' TERM; sleep 60 </dev/null >/dev/null 2>&1 & echo $! >\"$RECORD.sleep\"; "
                        "echo $$ >\"$RECORD.new\"; mv \"$RECORD.new\" \"$RECORD\"; wait");
    const pid_t runner = program([&] {
        installSignalHandlers([] {});
        return runProgram(dir + "/bin/waits", {"waits"});
    });
    ASSERT_TRUE(eventually([&] { return fileThere(dir + "/record"); }));
    kill(runner, SIGINT);
    kill(std::stoi(record()), SIGTERM);
    EXPECT_EQ(exitCode(runner), 5);
    kill(std::stoi(fileText(dir + "/record.sleep")), SIGKILL);
}

// ---- every ending signal ----------------------------------------------------

// Every signal whose default action ends a program, but SIGKILL and the
// faults of the program itself.
std::vector<int> signalsThatEndAProgram() {
    std::vector<int> signals = {SIGHUP,    SIGINT,  SIGQUIT, SIGTERM, SIGPIPE, SIGALRM, SIGUSR1,
                                SIGUSR2,   SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGPOLL, SIGPWR,
#ifdef SIGSTKFLT
                                SIGSTKFLT,
#endif
    };
    for (int signal : {SIGRTMIN, SIGRTMIN + 1, SIGRTMAX}) signals.push_back(signal);
    return signals;
}

// What the clean-up of the program saw: whether the child it ran was still
// there. Written with system calls only, from the signal handler.
int cleanupFd = -1;
const char* childPidPath = nullptr;

void noteChildAtCleanup() {
    char text[32] = {};
    const char* mark = "no child";
    const int fd = childPidPath ? ::open(childPidPath, O_RDONLY) : -1;
    if (fd >= 0) {
        const ssize_t n = ::read(fd, text, sizeof text - 1);
        ::close(fd);
        const pid_t child = n > 0 ? static_cast<pid_t>(std::strtol(text, nullptr, 10)) : 0;
        mark = child > 0 && ::kill(child, 0) == 0 ? "child there" : "child gone";
    }
    [[maybe_unused]] ssize_t written = ::write(cleanupFd, mark, std::strlen(mark));
}

// The program with the ending signals' handlers set, its clean-up noting
// whether the child whose pid the file `childRecord` holds ("" for none)
// was still there. The mark comes up a pipe no child it runs inherits: a
// child left behind must not keep the reading of the mark waiting. A core
// dump of the signals that make one would land in the test's directory:
// there is none.
class MarkedProgram {
public:
    MarkedProgram() = default;
    ~MarkedProgram() { closeMarks(); }
    MarkedProgram(const MarkedProgram&) = delete;
    MarkedProgram& operator=(const MarkedProgram&) = delete;

    // Forks it to run `body`: its pid, or -1.
    pid_t start(const std::string& childRecord, const std::function<int()>& body) {
        closeMarks();
        if (::pipe2(marks_, O_CLOEXEC) != 0) return -1;
        const pid_t pid = program([&] {
            const rlimit noCore = {0, 0};
            ::setrlimit(RLIMIT_CORE, &noCore);
            ::close(marks_[0]);
            cleanupFd = marks_[1];
            childPidPath = childRecord.empty() ? nullptr : childRecord.c_str();
            installSignalHandlers(noteChildAtCleanup);
            return body();
        });
        ::close(marks_[1]);
        marks_[1] = -1;
        return pid;
    }
    // What its clean-up wrote, once it has ended.
    std::string mark() {
        char mark[32] = {};
        const ssize_t n = ::read(marks_[0], mark, sizeof mark - 1);
        return n > 0 ? std::string(mark, static_cast<size_t>(n)) : "no clean-up";
    }

private:
    void closeMarks() {
        for (int& fd : marks_) {
            if (fd >= 0) ::close(fd);
            fd = -1;
        }
    }
    int marks_[2] = {-1, -1};
};

// Where the program is when the signal comes: waiting on its own screen, or
// with a child on the terminal (the viewer) or away from it (the archiver's
// quiet run).
enum class Where { List, ChildOnTerminal, CapturedChild };

class EndingSignals : public ProcessGroups {
protected:
    MarkedProgram marked;
    void SetUp() override {
        ProcessGroups::SetUp();
        script("bin/sleeps", "echo $$ >\"$RECORD.new\"; mv \"$RECORD.new\" \"$RECORD\"; "
                             "exec sleep 60 </dev/null >/dev/null 2>&1");
    }
    pid_t runner(Where where) {
        const std::string pidPath = dir + "/record";
        return marked.start(where == Where::List ? "" : pidPath, [this, where, &pidPath] {
            std::string output;
            switch (where) {
            case Where::List:
                // Whole when it appears, as the script's record is: the test
                // reads it as soon as it is there.
                std::ofstream(pidPath + ".new") << getpid() << "\n";
                std::rename((pidPath + ".new").c_str(), pidPath.c_str());
                for (;;) pause();
            case Where::ChildOnTerminal:
                return runProgram(dir + "/bin/sleeps", {"sleeps"});
            case Where::CapturedChild:
                return runCaptured(dir + "/bin/sleeps", {"sleeps"}, false, output);
            }
            return 100;
        });
    }
    std::string cleanupMark() { return marked.mark(); }
};

// The program ends by the signal, after its clean-up, and the child it ran
// was ended before that clean-up. SIGINT and SIGQUIT, while a child runs,
// are the child's (see AnInterruptWhileAChildRunsIsLeftToTheChild).
TEST_F(EndingSignals, EachEndsTheChildThenCleansUpThenEndsTheProgram) {
    const struct {
        Where where;
        const char* name;
        const char* mark;
    } places[] = {{Where::List, "list", "no child"},
                  {Where::ChildOnTerminal, "child on the terminal", "child gone"},
                  {Where::CapturedChild, "captured child", "child gone"}};
    for (const auto& place : places) {
        for (int signal : signalsThatEndAProgram()) {
            if (place.where != Where::List && (signal == SIGINT || signal == SIGQUIT)) continue;
            ::unlink((dir + "/record").c_str());
            const pid_t pid = runner(place.where);
            ASSERT_GT(pid, 0);
            // A program left running by a failed step would hold the test's
            // output open, and the run would wait for it to the time limit.
            OwnedProgram owned{pid};
            ASSERT_TRUE(eventually([&] { return fileThere(dir + "/record"); })) << place.name << " " << signal;
            const pid_t recorded = std::stoi(record());
            kill(pid, signal);
            EXPECT_EQ(owned.exitCode(), 128 + signal) << place.name << ", signal " << signal;
            EXPECT_EQ(cleanupMark(), place.mark) << place.name << ", signal " << signal;
            if (place.where != Where::List) {
                EXPECT_TRUE(processGone(recorded)) << place.name << ", signal " << signal;
                if (!processGone(recorded)) kill(recorded, SIGKILL);
            }
        }
    }
}

// A program killed outright cannot end its child: the child ends with it.
TEST_F(EndingSignals, AChildEndsWithAProgramKilledOutright) {
    for (Where where : {Where::ChildOnTerminal, Where::CapturedChild}) {
        ::unlink((dir + "/record").c_str());
        const pid_t pid = runner(where);
        ASSERT_TRUE(eventually([&] { return fileThere(dir + "/record"); }));
        const pid_t child = std::stoi(record());
        kill(pid, SIGKILL);
        EXPECT_EQ(exitCode(pid), 128 + SIGKILL);
        EXPECT_TRUE(eventually([&] { return processGone(child); })) << int(where);
        if (!processGone(child)) kill(child, SIGKILL);
    }
}

// Ctrl-Z stops the child's group alone: the program stops its own group
// then, as if both were one job, and goes on with the child when it is
// continued. In a group no shell could continue (orphaned: here a session of
// its own) that stop does not happen, and the child goes on at once.
TEST_F(ProcessGroups, AStoppedChildStopsTheProgramUntilItGoesOn) {
    script("bin/stops", "kill -s TSTP $$; echo on >\"$RECORD\"; exit 3");
    for (const bool orphaned : {false, true}) {
        ::unlink((dir + "/record").c_str());
        const pid_t runner = program([&] {
            if (orphaned)
                setsid();
            else
                setpgid(0, 0);
            return runProgram(dir + "/bin/stops", {"stops"});
        });
        int status = 0;
        ASSERT_EQ(waitpid(runner, &status, WUNTRACED), runner);
        if (!orphaned) {
            ASSERT_TRUE(WIFSTOPPED(status));
            EXPECT_EQ(WSTOPSIG(status), SIGTSTP);
            EXPECT_EQ(record(), "");
            kill(runner, SIGCONT);
            ASSERT_EQ(waitpid(runner, &status, 0), runner);
        }
        ASSERT_TRUE(WIFEXITED(status)) << orphaned;
        EXPECT_EQ(WEXITSTATUS(status), 3) << orphaned;
        EXPECT_EQ(record(), "on\n") << orphaned;
    }
}

// On a terminal, a pseudo-terminal here: the program leads a session with it
// as the controlling terminal, as a login shell's job would.
class TerminalGroups : public ProcessGroups {
protected:
    int master = -1;
    std::string slave;
    void SetUp() override {
        ProcessGroups::SetUp();
        master = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master, 0);
        ASSERT_EQ(grantpt(master), 0);
        ASSERT_EQ(unlockpt(master), 0);
        slave = ptsname(master);
    }
    void TearDown() override {
        if (master >= 0) ::close(master);
        ProcessGroups::TearDown();
    }
    pid_t programOnTerminal(const std::function<int()>& body) {
        return program([this, body] {
            setsid();
            const int fd = ::open(slave.c_str(), O_RDWR);
            if (fd < 0 || ::dup2(fd, STDIN_FILENO) < 0) return 100;
            ::close(fd);
            return body();
        });
    }
};

bool terminalIsOurs() { return tcgetpgrp(STDIN_FILENO) == getpgrp(); }

TEST_F(TerminalGroups, TheChildHasTheTerminalWhileItRunsAndGivesItBack) {
    script("bin/groups", kRecordGroups);
    const pid_t runner = programOnTerminal([&] {
        if (!terminalIsOurs()) return 101;
        runProgram(dir + "/bin/groups", {"groups"});
        return terminalIsOurs() ? 0 : 102;
    });
    EXPECT_EQ(exitCode(runner), 0);
    const std::vector<pid_t> ids = recordedGroups();
    EXPECT_GT(ids[0], 0);
    EXPECT_EQ(ids[1], ids[0]);
    EXPECT_EQ(ids[2], ids[0]);
}

int markFd = -1;

// The program's clean-up runs after the terminal came back: it writes down
// whether the terminal's foreground is the program's again.
void markForeground() {
    const char* mark = terminalIsOurs() ? "back" : "not back";
    [[maybe_unused]] ssize_t n = ::write(markFd, mark, std::strlen(mark));
}

TEST_F(TerminalGroups, AnEndingSignalTakesTheTerminalBackFromTheChild) {
    script("bin/sleeps", "echo $$ >\"$RECORD.new\"; mv \"$RECORD.new\" \"$RECORD\"; exec sleep 60");
    int marks[2];
    ASSERT_EQ(::pipe(marks), 0);
    const pid_t runner = programOnTerminal([&] {
        markFd = marks[1];
        installSignalHandlers(markForeground);
        return runProgram(dir + "/bin/sleeps", {"sleeps"});
    });
    ::close(marks[1]);
    ASSERT_TRUE(eventually([&] { return fileThere(dir + "/record"); }));
    const pid_t child = std::stoi(record());
    kill(runner, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(runner, &status, WUNTRACED), runner);
    if (WIFSTOPPED(status)) kill(runner, SIGKILL);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    char mark[16] = {};
    EXPECT_GT(::read(marks[0], mark, sizeof mark - 1), 0);
    ::close(marks[0]);
    EXPECT_STREQ(mark, "back");
    EXPECT_TRUE(eventually([&] { return processGone(child); }));
}

class Printer : public Processes {
protected:
    void SetUp() override {
        Processes::SetUp();
        setenv("PATH", (dir + "/bin").c_str(), 1);
    }
    void spoolers(const char* lp, const char* lpr, const char* lpstat) {
        for (auto [name, body] : {std::pair{"lp", lp}, {"lpr", lpr}, {"lpstat", lpstat}})
            if (body) script(std::string("bin/") + name, body);
    }
};

TEST_F(Printer, ReadyOnlyWithASpoolerThatHasADefaultDestination) {
    const char* withDefault = "echo 'system default destination: office'";
    const char* noDefault = "echo 'no system default destination'";
    struct Case {
        const char *lp, *lpr, *lpstat, *printerVariable;
        uint8_t status;
    } cases[] = {
        {"exit 0", nullptr, withDefault, nullptr, 0x90},
        {"exit 0", nullptr, noDefault, nullptr, 0x08},
        {"exit 0", nullptr, nullptr, nullptr, 0x08},
        {"exit 0", nullptr, nullptr, "office", 0x90},
        {nullptr, "exit 0", nullptr, "office", 0x90},
        {nullptr, "exit 0", withDefault, nullptr, 0x90},
        {nullptr, "exit 0", nullptr, nullptr, 0x08},
        {nullptr, nullptr, withDefault, "office", 0x08},
        {"exit 0", nullptr, "echo 'system default destination:'", nullptr, 0x08},
        {"exit 0", nullptr, "echo 'system default destination: x'; exit 1", nullptr, 0x08},
    };
    for (const Case& c : cases) {
        for (const char* name : {"lp", "lpr", "lpstat"}) ::unlink((dir + "/bin/" + name).c_str());
        spoolers(c.lp, c.lpr, c.lpstat);
        if (c.printerVariable)
            setenv("PRINTER", c.printerVariable, 1);
        else
            unsetenv("PRINTER");
        EXPECT_EQ(printerStatus(), c.status) << (c.lp ? "lp " : "lpr ") << (c.lpstat ? c.lpstat : "-");
    }
}

// The spooler's query is a child like the others: an ending signal while
// it runs ends it before the program's clean-up.
TEST_F(Printer, AnEndingSignalEndsTheSpoolerQuery) {
    spoolers("exit 0", nullptr, "echo $$ >\"$RECORD.new\"; mv \"$RECORD.new\" \"$RECORD\"; exec sleep 60");
    setenv("PATH", (dir + "/bin:" + oldPath).c_str(), 1);  // for mv and sleep
    MarkedProgram marked;
    const pid_t runner = marked.start(dir + "/record", [] { return printerStatus(); });
    ASSERT_GT(runner, 0);
    ASSERT_TRUE(eventually([&] { return ::access((dir + "/record").c_str(), F_OK) == 0; }));
    const pid_t query = std::stoi(record());
    kill(runner, SIGTERM);
    EXPECT_EQ(exitCode(runner), 128 + SIGTERM);
    EXPECT_EQ(marked.mark(), "child gone");
    EXPECT_TRUE(eventually([&] { return processGone(query); }));
    if (!processGone(query)) kill(query, SIGKILL);
}

// A job cut short by an ending signal is not printed: the spooler is ended
// before the program's end closes its input, which it would take for the
// job's end and print what it got.
TEST_F(Printer, AJobCutShortByAnEndingSignalIsNotPrinted) {
    // The trap is set before the pid is recorded: the test's signal may come
    // as soon as the record is there.
    spoolers("trap 'echo cut >\"$RECORD.end\"; exit 1' TERM; "
             "echo $$ >\"$RECORD.new\"; mv \"$RECORD.new\" \"$RECORD\"; "
             "exec 3<&0; cat <&3 >/dev/null & wait $!; echo printed >\"$RECORD.end\"",
             nullptr, nullptr);
    setenv("PATH", (dir + "/bin:" + oldPath).c_str(), 1);  // for mv and cat
    setenv("PRINTER", "office", 1);
    MarkedProgram marked;
    const pid_t runner = marked.start(dir + "/record", [] {
        if (!host.printerOpen()) return 100;
        host.printerWrite("the first page\f", 15);
        for (;;) pause();
    });
    ASSERT_GT(runner, 0);
    ASSERT_TRUE(eventually([&] { return ::access((dir + "/record").c_str(), F_OK) == 0; }));
    const pid_t spooler = std::stoi(record());
    kill(runner, SIGTERM);
    EXPECT_EQ(exitCode(runner), 128 + SIGTERM);
    EXPECT_EQ(marked.mark(), "child gone");  // before the program's clean-up
    ASSERT_TRUE(eventually([&] { return ::access((dir + "/record.end").c_str(), F_OK) == 0; }));
    std::ifstream end(dir + "/record.end");
    std::string how;
    std::getline(end, how);
    EXPECT_EQ(how, "cut");
    EXPECT_TRUE(eventually([&] { return processGone(spooler); }));
}

TEST_F(Printer, BytesReachTheSpoolerUnchanged) {
    spoolers("/bin/cat >\"$RECORD\"; echo 'request id is office-1'", nullptr, nullptr);
    std::string bytes("line 1\r\n\x0c\0\xff\x1b", 12);
    bytes += std::string(100000, 'x');
    ASSERT_TRUE(host.printerOpen());
    host.printerWrite(bytes.data(), 20);
    host.printerWrite(bytes.data() + 20, bytes.size() - 20);
    std::string said;
    EXPECT_EQ(host.printerClose(said), 0);
    EXPECT_EQ(said, "request id is office-1\n");
    const std::string got = record();
    EXPECT_EQ(got.size(), bytes.size());
    EXPECT_TRUE(got == bytes);
}

TEST_F(Printer, SpoolerThatStopsReadingDoesNotEndTheProgram) {
    spoolers("exit 0", nullptr, nullptr);
    ASSERT_TRUE(host.printerOpen());
    const std::string lots(1 << 20, 'x');
    host.printerWrite(lots.data(), lots.size());
    host.printerWrite(lots.data(), lots.size());
    std::string said;
    EXPECT_EQ(host.printerClose(said), 0);
}

TEST_F(Printer, NoSpoolerNoJob) {
    EXPECT_FALSE(host.printerOpen());
    host.printerWrite("x", 1);
    std::string said;
    EXPECT_EQ(host.printerClose(said), -1);
}

}  // namespace

namespace {

// What the spooler says on its standard output and error comes back with
// its status: lp names the request there, or says why it refused the job.
// One that talks while it reads (here: all of its input back) still gets
// every byte.
TEST_F(Printer, TheSpoolersWordsAndStatusComeBackWhenTheJobEnds) {
    const std::string job(300000, 'j');
    struct Case {
        const char* lp;
        int status;
        std::string said;
    } cases[] = {
        {"/bin/cat >/dev/null; echo 'lp: The printer or class does not exist.' >&2; exit 1", 1,
         "lp: The printer or class does not exist.\n"},
        {"/bin/cat >/dev/null; echo 'request id is office-7 (1 file(s))'", 0, "request id is office-7 (1 file(s))\n"},
        {"exec /bin/cat", 0, job.substr(0, 65536)},
    };
    for (const Case& c : cases) {
        ::unlink((dir + "/bin/lp").c_str());
        spoolers(c.lp, nullptr, nullptr);
        ASSERT_TRUE(host.printerOpen()) << c.lp;
        host.printerWrite(job.data(), job.size());
        std::string said;
        EXPECT_EQ(host.printerClose(said), c.status) << c.lp;
        EXPECT_EQ(said.substr(0, 65536), c.said) << c.lp;
    }
}

}  // namespace
