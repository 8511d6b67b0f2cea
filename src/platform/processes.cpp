// Child programs, the printer spooler and the clock on POSIX. A child is
// always started from an argument vector; only runShell goes through the
// command interpreter, with the line it was given.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/endingsignals.h"
#include "platform/filehandle.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/terminal.h"

extern char** environ;

namespace {

bool isProgramFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// A bare name is looked for along PATH only. Empty and relative elements
// are skipped: they name the current directory (or one below it), which
// here is the work directory or wherever the user's archive lies.
std::string findOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (!path) return std::string();
    const std::string list = path;
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        const std::string dir = list.substr(start, end - start);
        if (!dir.empty() && dir[0] == '/') {
            const std::string candidate = dir + (dir.back() == '/' ? "" : "/") + name;
            if (isProgramFile(candidate)) return candidate;
        }
        start = end + 1;
    }
    return std::string();
}

std::string locate(const std::string& program, bool searchPath) {
    if (program.empty()) return std::string();
    if (!searchPath || program.find('/') != std::string::npos) return program;
    return findOnPath(program);
}

// The child running now, for the handlers of ending signals.
struct RunningChild {
    volatile sig_atomic_t pid;  // 0: none
    volatile sig_atomic_t ownGroup;
    volatile sig_atomic_t terminal;
};

RunningChild running = {0, 0, -1};

// The ending signals wait while a child is started and put on record, and
// while it is taken off again, so that no handler finds it half recorded.
struct HoldEndingSignals {
    sigset_t old;
    HoldEndingSignals() {
        sigset_t ending;
        sigemptyset(&ending);
        addEndingSignals(ending);
        pthread_sigmask(SIG_BLOCK, &ending, &old);
    }
    ~HoldEndingSignals() { pthread_sigmask(SIG_SETMASK, &old, nullptr); }
};

// How a child starts. A stream of -1 is the program's own.
struct ChildSetup {
    int input = -1;
    int output = -1;
    int errors = -1;
    bool ownGroup = false;  // it leads a process group of its own
    int terminal = -1;      // the terminal its group is given before its program starts
    bool recorded = true;   // the running child, which an ending signal ends
};

std::vector<char*> argumentPointers(const std::string& path, const std::vector<std::string>& argv) {
    std::vector<char*> pointers;
    if (argv.empty()) pointers.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& arg : argv) pointers.push_back(const_cast<char*>(arg.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

void giveTerminal(int fd, pid_t group);

void becomeStream(int fd, int stream) {
    if (fd < 0) return;
    if (fd == stream)
        ::fcntl(stream, F_SETFD, 0);
    else
        ::dup2(fd, stream);
}

// In the forked child, where only async-signal-safe calls are made. Every
// signal is blocked from before the fork: a handler of the program must not
// run in the child, so each one is set back to the default action before
// the signals are let through, and so are the interrupts the program
// ignores while a child runs and the job-control signals, as a shell's
// child has them. The child gets SIGTERM when the program ends, also when
// it was killed outright; if the program was gone before that was asked
// for, nothing would ever end the child, and it does not go on. Why its
// program could not be started goes up the report pipe.
[[noreturn]] void becomeChild(const char* path, char* const* argv, const ChildSetup& setup, pid_t parent,
                              int report) {
    if (setup.ownGroup) ::setpgid(0, 0);
    if (setup.terminal >= 0) ::tcsetpgrp(setup.terminal, ::getpgrp());
    becomeStream(setup.input, STDIN_FILENO);
    becomeStream(setup.output, STDOUT_FILENO);
    becomeStream(setup.errors, STDERR_FILENO);
    struct sigaction byDefault{};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    for (int signal = 1; signal < NSIG; ++signal) {
        struct sigaction now{};
        if (signal == SIGKILL || signal == SIGSTOP || ::sigaction(signal, nullptr, &now) != 0) continue;
        const bool caught = (now.sa_flags & SA_SIGINFO) || (now.sa_handler != SIG_DFL && now.sa_handler != SIG_IGN);
        const bool reset = caught || signal == SIGINT || signal == SIGQUIT || signal == SIGPIPE ||
                           signal == SIGTSTP || signal == SIGTTIN || signal == SIGTTOU || signal == SIGWINCH;
        if (reset) ::sigaction(signal, &byDefault, nullptr);
    }
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) ::_exit(127);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execve(path, argv, environ);
    const int error = errno;
    [[maybe_unused]] const ssize_t n = ::write(report, &error, sizeof error);
    ::_exit(127);
}

// True when the started child reported that its program could not start.
bool startFailed(int reportFd) {
    int error = 0;
    ssize_t n;
    do n = ::read(reportFd, &error, sizeof error);
    while (n < 0 && errno == EINTR);
    return n > 0;
}

void reap(pid_t pid) {
    int status;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

// Starts the child; -1 when it could not be. A recorded child is on record
// before any ending signal can come; its group has the terminal (given by
// the parent too, as shells do, for whichever of the two comes first).
pid_t startChild(const std::string& path, const std::vector<std::string>& argv, const ChildSetup& setup) {
    std::vector<char*> pointers = argumentPointers(path, argv);
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return -1;
    FileHandle reportRead(report[0]), reportWrite(report[1]);
    const pid_t parent = ::getpid();
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    const pid_t pid = ::fork();
    if (pid == 0) becomeChild(path.c_str(), pointers.data(), setup, parent, reportWrite.get());
    if (pid > 0) {
        if (setup.ownGroup) ::setpgid(pid, pid);
        if (setup.recorded) {
            running.ownGroup = setup.ownGroup;
            running.terminal = setup.terminal;
            running.pid = pid;
        }
        giveTerminal(setup.terminal, pid);
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    if (pid < 0) return -1;
    reportWrite.reset();
    if (!startFailed(reportRead.get())) return pid;
    reap(pid);
    HoldEndingSignals hold;
    if (setup.terminal >= 0 && ::tcgetpgrp(setup.terminal) == pid) giveTerminal(setup.terminal, ::getpgrp());
    if (setup.recorded) running.pid = 0;
    return -1;
}

// The exit status; a child ended by signal N gives 128 + N, as shells say.
int exitStatus(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

int waitChild(pid_t pid) {
    int status;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return exitStatus(status);
}

// While a child runs on the terminal, the Ctrl-C typed there is the
// child's: the parent ignores it, as system() does.
struct IgnoreInterrupts {
    struct sigaction oldInt, oldQuit;
    IgnoreInterrupts() {
        struct sigaction ignore{};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGINT, &ignore, &oldInt);
        sigaction(SIGQUIT, &ignore, &oldQuit);
    }
    ~IgnoreInterrupts() {
        sigaction(SIGINT, &oldInt, nullptr);
        sigaction(SIGQUIT, &oldQuit, nullptr);
    }
};

// ---- the child on the terminal ---------------------------------------------

// Where a child program runs. On the terminal the program is the foreground
// of, the child leads a process group of its own, and that group is the
// terminal's foreground while it runs: what is typed there (Ctrl-C, Ctrl-Z)
// reaches the child alone. Without a terminal it leads its own group all the
// same, so that an ending signal reaches whatever it started. A program that
// is a background job of its terminal keeps the child in the program's group,
// where the terminal's job control stops and continues both alike.
struct Placement {
    bool ownGroup;
    int terminal;  // the terminal handed to the child's group, or -1
};

Placement placeChild() {
    if (!::isatty(STDIN_FILENO)) return {true, -1};
    if (::tcgetpgrp(STDIN_FILENO) == ::getpgrp()) return {true, STDIN_FILENO};
    return {false, -1};
}

// A process group that asks for the terminal's foreground when it no longer
// has it gets SIGTTOU, whose default action would stop the program: it is
// held back meanwhile. Safe in a signal handler.
void giveTerminal(int fd, pid_t group) {
    if (fd < 0) return;
    sigset_t ttou, old;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    pthread_sigmask(SIG_BLOCK, &ttou, &old);
    ::tcsetpgrp(fd, group);
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

// Only from the child: if the shell took the terminal meanwhile (the program
// was stopped and went on in the background), it stays the shell's.
void takeTerminalBack(int fd, pid_t child) {
    if (fd >= 0 && ::tcgetpgrp(fd) == child) giveTerminal(fd, ::getpgrp());
}

pid_t startOnTerminal(const std::string& path, const std::vector<std::string>& argv, const Placement& place) {
    ChildSetup setup;
    setup.ownGroup = place.ownGroup;
    setup.terminal = place.terminal;
    return startChild(path, argv, setup);
}

// Ctrl-Z stops the child's group alone; the program then stops its own
// group, as the terminal would have stopped both when they were one job: the
// shell takes the terminal, and `fg` continues the program, which gives the
// terminal to the child again and continues it. A group no shell can
// continue (an orphaned one) ignores SIGTSTP: there the child goes on at once.
void stopWithTheChild(pid_t child, int terminal) {
    takeTerminalBack(terminal, child);
    struct sigaction byDefault{}, old;
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    sigaction(SIGTSTP, &byDefault, &old);
    ::kill(0, SIGTSTP);
    sigaction(SIGTSTP, &old, nullptr);
    if (terminal >= 0 && ::tcgetpgrp(terminal) == ::getpgrp()) giveTerminal(terminal, child);
}

// A child that touched the terminal before its group had the foreground was
// stopped with SIGTTIN or SIGTTOU: it has it now, and just goes on.
void goOnAfterStop(pid_t child, int signal, int terminal) {
    const bool early = (signal == SIGTTIN || signal == SIGTTOU) && terminal >= 0 && ::tcgetpgrp(terminal) == child;
    if (!early) stopWithTheChild(child, terminal);
    ::kill(-child, SIGCONT);
}

int waitOnTerminal(pid_t pid, const Placement& place) {
    int status = 0;
    pid_t got;
    for (;;) {
        got = ::waitpid(pid, &status, place.ownGroup ? WUNTRACED : 0);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 || !WIFSTOPPED(status)) break;
        goOnAfterStop(pid, WSTOPSIG(status), place.terminal);
    }
    HoldEndingSignals hold;
    takeTerminalBack(place.terminal, pid);
    running.pid = 0;
    return got < 0 ? -1 : exitStatus(status);
}

// True once the child has ended (or was already reaped), waiting up to ms.
bool endsWithin(pid_t pid, int ms) {
    constexpr int kStepMs = 10;
    for (int waited = 0;; waited += kStepMs) {
        int status;
        const pid_t got = ::waitpid(pid, &status, WNOHANG);
        if (got == pid || (got < 0 && errno != EINTR)) return true;
        if (waited >= ms) return false;
        const timespec step = {0, kStepMs * 1000000L};
        ::nanosleep(&step, nullptr);
    }
}

int realSpawn(const char* program, const std::vector<std::string>& argv, bool searchPath) {
    const std::string path = locate(program ? program : "", searchPath);
    if (path.empty()) return -1;
    IgnoreInterrupts quiet;
    const Placement place = placeChild();
    const pid_t pid = startOnTerminal(path, argv, place);
    if (pid < 0) return -1;
    return waitOnTerminal(pid, place);
}

// Reads the child's output to its end, keeping the first 64 KiB.
void readAll(int fd, std::string& output) {
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        if (output.size() < 65536) output.append(buffer, static_cast<size_t>(n));
    }
}

// Standard input from /dev/null, standard output and error into `output`;
// in a group of its own, as children on the terminal are, and on record, so
// that an ending signal ends it and what it started.
int realCapture(const char* program, const std::vector<std::string>& argv, bool searchPath, std::string& output) {
    const std::string path = locate(program ? program : "", searchPath);
    if (path.empty()) return -1;
    FileHandle nothing(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    int fds[2];
    if (!nothing || ::pipe2(fds, O_CLOEXEC) != 0) return -1;
    FileHandle readEnd(fds[0]), writeEnd(fds[1]);
    ChildSetup setup;
    setup.input = nothing.get();
    setup.output = setup.errors = writeEnd.get();
    setup.ownGroup = true;
    const pid_t pid = startChild(path, argv, setup);
    writeEnd.reset();
    if (pid < 0) return -1;
    readAll(readEnd.get(), output);
    readEnd.reset();
    const int status = waitChild(pid);
    HoldEndingSignals hold;
    running.pid = 0;
    return status;
}

int realShell(const std::string& line) {
    const char* comspec = std::getenv("COMSPEC");
    const std::string interpreter = comspec && *comspec ? comspec : "/bin/sh";
    return realSpawn(interpreter.c_str(), {interpreter, "-c", line}, true);
}

// ---- the printer -----------------------------------------------------------

struct PrinterState {
    volatile sig_atomic_t pid = -1;  // the spooler, for the handlers of ending signals too
    FileHandle input;                // the spooler's standard input
    FileHandle output;               // its standard output and error
    std::string said;                // what came from `output` so far
    bool cancelled = false;          // Esc ended the job while the spooler kept it waiting
};

PrinterState printer;

void endSpooler();

// How long the spooler may keep the job waiting before the keyboard is
// looked at: a spooler that never reads its input or never ends (a
// print server that does not answer) would otherwise hold the program for
// good, with no key taking it back.
constexpr int kSpoolerLookMs = 100;
constexpr const char* kCancelledWords = "The job was cancelled.";

// Esc typed meanwhile; the other keys typed while the job waits go, as
// they would under the box on a printer that keeps up.
bool escTyped() {
    while (keyWaiting())
        if (readKey() == Key::Esc) return true;
    return false;
}

// The job given up when Esc was typed meanwhile: the spooler ended, so that
// nothing of it is printed.
bool cancelledByEsc() {
    if (!escTyped()) return false;
    endSpooler();
    printer.input.reset();
    printer.output.reset();
    printer.cancelled = true;
    return true;
}

std::string spoolerCommand() {
    std::string found = findOnPath("lp");
    if (found.empty()) found = findOnPath("lpr");
    return found;
}

bool isSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

// `lpstat -d` says "system default destination: NAME" when there is one.
std::string spoolerDefault() {
    const std::string lpstat = findOnPath("lpstat");
    if (lpstat.empty()) return std::string();
    std::string output;
    if (realCapture(lpstat.c_str(), {"lpstat", "-d"}, false, output) != 0) return std::string();
    const std::string marker = "default destination:";
    const size_t at = output.find(marker);
    if (at == std::string::npos) return std::string();
    const size_t name = output.find_first_not_of(" \t", at + marker.size());
    if (name == std::string::npos) return std::string();
    return output.substr(name, output.find_first_of(" \t\r\n", name) - name);
}

bool spoolerIsLp(const std::string& spooler) {
    return spooler.size() >= 3 && spooler.compare(spooler.size() - 3, 3, "/lp") == 0;
}

// lp and lpr both honour PRINTER; lp also LPDEST.
std::string destinationOf(const std::string& spooler) {
    if (isSet("PRINTER")) return std::getenv("PRINTER");
    if (spoolerIsLp(spooler) && isSet("LPDEST")) return std::getenv("LPDEST");
    return spoolerDefault();
}

uint8_t realPrinterStatus() {
    constexpr uint8_t kReady = 0x90, kNotReady = 0x08;
    const std::string spooler = spoolerCommand();
    if (spooler.empty() || destinationOf(spooler).empty()) return kNotReady;
    return kReady;
}

}  // namespace

std::string printerDestination() { return destinationOf(spoolerCommand()); }

const char* printerProblem() {
    if (spoolerCommand().empty()) return "No spooler (lp or lpr) was found.";
    if (realPrinterStatus() != 0x90) return "No default printer destination is set.";
    return "The printer is not ready.";
}

namespace {

// The spooler reads the bytes on its standard input; what it says about the
// job (lp names the request, a refusal says why) comes back on a pipe of its
// own, for the box after the job.
bool realPrinterOpen() {
    if (printer.input) return true;
    const std::string spooler = spoolerCommand();
    if (spooler.empty()) return false;
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0) return false;
    FileHandle inRead(in[0]), inWrite(in[1]);
    if (::pipe2(out, O_CLOEXEC) != 0) return false;
    FileHandle outRead(out[0]), outWrite(out[1]);
    const std::string name = spooler.substr(spooler.rfind('/') + 1);
    ChildSetup setup;
    setup.input = inRead.get();
    setup.output = setup.errors = outWrite.get();
    setup.recorded = false;
    const pid_t pid = startChild(spooler, {name}, setup);
    if (pid < 0) return false;
    // Neither end blocks: a write takes what the pipe has room for, and the
    // wait between writes reads what the spooler says.
    ::fcntl(inWrite.get(), F_SETFL, ::fcntl(inWrite.get(), F_GETFL) | O_NONBLOCK);
    ::fcntl(outRead.get(), F_SETFL, ::fcntl(outRead.get(), F_GETFL) | O_NONBLOCK);
    printer.pid = pid;
    printer.input = std::move(inWrite);
    printer.output = std::move(outRead);
    printer.said.clear();
    printer.cancelled = false;
    return true;
}

// What the spooler said so far; never blocks.
void takeSpoolerWords() {
    if (!printer.output) return;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(printer.output.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        // At its end the pipe would wake every wait at once: it is closed,
        // and the waits leave it out.
        if (n == 0) printer.output.reset();
        if (n <= 0) return;
        if (printer.said.size() < 65536) printer.said.append(buffer, static_cast<size_t>(n));
    }
}

// Waits until the spooler can take more bytes, reading what it says
// meanwhile: one that talks before it reads all of its input must not
// stop the job with both sides waiting on each other. (A closed output's
// descriptor is -1, which poll passes over.) False when Esc cancelled the
// job meanwhile.
bool waitSpoolerWritable() {
    pollfd fds[2] = {{printer.input.get(), POLLOUT, 0}, {printer.output.get(), POLLIN, 0}};
    int ready;
    while ((ready = ::poll(fds, 2, kSpoolerLookMs)) < 0 && errno == EINTR) {
    }
    if (ready == 0 && cancelledByEsc()) return false;
    if (fds[1].revents & (POLLIN | POLLHUP)) takeSpoolerWords();
    return true;
}

// A spooler that went away must not take the program with it: SIGPIPE is
// held back around the write and a pending one taken out again.
void realPrinterWrite(const void* bytes, size_t count) {
    if (!printer.input) return;
    sigset_t pipeOnly, old;
    sigemptyset(&pipeOnly);
    sigaddset(&pipeOnly, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeOnly, &old);
    const auto* p = static_cast<const char*>(bytes);
    while (count > 0) {
        const ssize_t n = ::write(printer.input.get(), p, count);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            if (!waitSpoolerWritable()) break;
            continue;
        }
        if (n <= 0) {
            if (errno == EPIPE) {
                const timespec zero = {0, 0};
                sigtimedwait(&pipeOnly, nullptr, &zero);
            }
            printer.input.reset();
            break;
        }
        p += n;
        count -= static_cast<size_t>(n);
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

// The spooler's words to their end and then its exit status, Esc looked
// for whenever it keeps the job waiting; -1 when Esc ended it.
int waitSpoolerDone() {
    while (printer.output) {
        pollfd fd = {printer.output.get(), POLLIN, 0};
        const int ready = ::poll(&fd, 1, kSpoolerLookMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0 && cancelledByEsc()) return -1;
        takeSpoolerWords();
        if (ready < 0) printer.output.reset();
    }
    // A spooler that closed its output is mostly ending already: the steps
    // start short and grow to the keyboard's.
    for (long stepMs = 1;; stepMs = std::min<long>(stepMs * 2, kSpoolerLookMs)) {
        int status;
        const pid_t got = ::waitpid(printer.pid, &status, WNOHANG);
        if (got == printer.pid) return exitStatus(status);
        if (got < 0 && errno != EINTR) return -1;
        if (got == 0 && cancelledByEsc()) return -1;
        const timespec step = {0, stepMs * 1000000L};
        ::nanosleep(&step, nullptr);
    }
}

int realPrinterClose(std::string& said) {
    printer.input.reset();
    int status = -1;
    if (!printer.cancelled && printer.pid > 0) status = waitSpoolerDone();
    // Cancelled, the status stays -1: waitSpoolerDone gives that too when Esc
    // ends the job in it.
    if (printer.cancelled) printer.said = kCancelledWords;
    printer.output.reset();
    said = std::move(printer.said);
    printer.said.clear();
    printer.pid = -1;
    printer.cancelled = false;
    return status;
}

// ---- the clock -------------------------------------------------------------

uint64_t realMonotonicMs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000 + static_cast<uint64_t>(ts.tv_nsec) / 1000000;
}

void realSleepMs(int ms) {
    if (ms <= 0) return;
    timespec ts{ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0) {
    }
}

// The tail of a DOS command line ends at the first empty argument.
std::vector<std::string> tailToFirstEmpty(const std::vector<std::string>& argv) {
    std::vector<std::string> kept;
    for (size_t i = 0; i < argv.size(); ++i) {
        if (i > 0 && argv[i].empty()) break;
        kept.push_back(argv[i]);
    }
    return kept;
}

}  // namespace

HostOps host;

void useRealHost() {
    host = {realSpawn,        realShell,        realCapture,     realPrinterStatus, realPrinterOpen,
            realPrinterWrite, realPrinterClose, realMonotonicMs, realSleepMs};
}

namespace {
struct RealHostInstaller {
    RealHostInstaller() { useRealHost(); }
} installer;
}  // namespace

int runProgram(const std::string& path, const std::vector<std::string>& argv) {
    terminal.suspend();
    const int status = host.spawn(path.c_str(), tailToFirstEmpty(argv), false);
    terminal.resume();
    return status;
}

int runProgramOnPath(const std::string& name, const std::vector<std::string>& argv) {
    terminal.suspend();
    const int status = host.spawn(name.c_str(), tailToFirstEmpty(argv), true);
    terminal.resume();
    return status;
}

int runShell(const std::string& line) {
    terminal.suspend();
    const int status = host.shell(line);
    terminal.resume();
    return status;
}

int runCaptured(const std::string& program, const std::vector<std::string>& argv, bool searchPath,
                std::string& output) {
    return host.capture(program.c_str(), tailToFirstEmpty(argv), searchPath, output);
}

uint8_t printerStatus() { return host.printerStatus(); }

std::string programOnPath(const std::string& name) { return findOnPath(name); }

namespace {

constexpr int kGraceMs = 2000;

bool groupThere(pid_t group) { return ::kill(-group, 0) == 0 || errno == EPERM; }

// What the child started may outlive it: one caught between its fork and
// its exec when the signal came loses the signal with the exec. The group
// gets the signal again until it is empty, a moment apart, and SIGKILL when
// the grace is over; after that only zombies can be left, which count as
// there until someone reaps them.
void endGroup(pid_t group, int ending) {
    constexpr int kStepMs = 10, kRepeatMs = 200;
    for (int waited = 0; groupThere(group); waited += kStepMs) {
        if (waited >= kGraceMs) {
            ::kill(-group, SIGKILL);
            return;
        }
        if (waited % kRepeatMs == 0) ::kill(-group, ending);
        ::kill(-group, SIGCONT);
        const timespec step = {0, kStepMs * 1000000L};
        ::nanosleep(&step, nullptr);
    }
}

// A job cut short is not printed: the spooler ends before the program's end
// closes its input, which it would take for the job's end.
void endSpooler() {
    const pid_t pid = printer.pid;
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    if (!endsWithin(pid, kGraceMs)) {
        ::kill(pid, SIGKILL);
        endsWithin(pid, kGraceMs);
    }
    printer.pid = -1;
}

}  // namespace

// Two seconds for the child to end on the signal before it is killed: the
// program's own ending waits for it, but not for ever.
void endRunningChild(int signal) {
    endSpooler();
    const pid_t pid = running.pid;
    if (pid <= 0) return;
    const pid_t target = running.ownGroup ? -pid : pid;
    const int ending = signal == SIGHUP ? SIGHUP : SIGTERM;
    ::kill(target, ending);
    ::kill(target, SIGCONT);  // a stopped child would not see the signal
    if (!endsWithin(pid, kGraceMs)) {
        ::kill(target, SIGKILL);
        endsWithin(pid, kGraceMs);
    }
    if (running.ownGroup) endGroup(pid, ending);
    takeTerminalBack(running.terminal, pid);
    running.pid = 0;
}

