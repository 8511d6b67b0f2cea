#include "overwritequestion.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cerrno>
#include <cstdio>

#include "platform/endingsignals.h"

namespace {

// The modes to put back and to take again, read by the signal handlers:
// set before the terminal leaves line mode, cleared once it is back.
struct SavedTerminal {
    std::atomic<int> active{0};
    termios lineMode{};
    termios oneKey{};
};
SavedTerminal saved;
volatile sig_atomic_t continued = 0;  // stopped and continued while asking

static_assert(std::atomic<int>::is_always_lock_free);

void whileStopped(int);

void catchStop() {
    struct sigaction handler{};
    handler.sa_handler = whileStopped;
    sigemptyset(&handler.sa_mask);
    sigaction(SIGTSTP, &handler, nullptr);
}

// Ctrl-Z at the question: the shell gets its terminal back in line mode,
// and the question takes its one key again once the program goes on.
void whileStopped(int) {
    const int savedErrno = errno;
    restoreTerminalMode();
    raiseByDefault(SIGTSTP);
    // Here again after SIGCONT.
    catchStop();
    if (saved.active.load(std::memory_order_acquire)) tcsetattr(STDIN_FILENO, TCSANOW, &saved.oneKey);
    continued = 1;
    errno = savedErrno;
}

// Catches SIGTSTP while it asks, unless it was ignored; `before` is put
// back after.
void catchStopWhileAsking(struct sigaction& before) {
    sigaction(SIGTSTP, nullptr, &before);
    if (before.sa_handler != SIG_IGN) catchStop();
}

// One key, no Enter and no echo; Ctrl-C and the other signal keys still
// work, and find the mode put back by the handler.
bool leaveLineMode(int fd, termios& before) {
    if (tcgetattr(fd, &before) != 0) return false;
    saved.lineMode = before;
    saved.oneKey = before;
    saved.oneKey.c_lflag &= tcflag_t(~(ICANON | ECHO));
    saved.oneKey.c_cc[VMIN] = 1;
    saved.oneKey.c_cc[VTIME] = 0;
    saved.active.store(1, std::memory_order_release);
    // Keys typed before the question was shown do not answer it.
    if (tcsetattr(fd, TCSAFLUSH, &saved.oneKey) == 0) return true;
    saved.active = 0;
    return false;
}

void backToLineMode(int fd, const termios& before) {
    // What else was typed (the rest of an arrow key's sequence) answers no
    // later question.
    tcsetattr(fd, TCSAFLUSH, &before);
    saved.active = 0;
}

// Reads keys until one answers; the end of input answers No. `last` is
// the key that answered, 0 at the end of input. After a stop the prompt
// is shown again: the shell's lines stand below it now. The wait for a key
// looks again every so often, as a stop that came just before it began
// interrupts no wait.
OverwriteAnswer readAnswer(int fd, const std::string& prompt, char& last) {
    constexpr int kLookAgainMs = 200;
    for (;;) {
        if (continued) {
            continued = 0;
            std::fputs(prompt.c_str(), lha.out);
            std::fflush(lha.out);
        }
        pollfd waiting{fd, POLLIN, 0};
        const int ready = poll(&waiting, 1, kLookAgainMs);
        if (ready == 0 || (ready < 0 && errno == EINTR)) continue;
        last = 0;
        const ssize_t n = ready < 0 ? -1 : read(fd, &last, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return OverwriteAnswer::No;
        if (std::optional<OverwriteAnswer> answer = answerOfKey(last)) return *answer;
    }
}

// Line mode (a terminal whose mode cannot be set): the rest of the line
// would answer the next question.
void skipRestOfLine(int fd) {
    char c = 0;
    while (c != '\n') {
        const ssize_t n = read(fd, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
    }
}

const char* answerWord(OverwriteAnswer answer) {
    switch (answer) {
        case OverwriteAnswer::Yes: return "Yes";
        case OverwriteAnswer::All: return "All";
        case OverwriteAnswer::No: break;
    }
    return "No";
}

}  // namespace

std::string overwritePrompt(const OverwriteQuestion& question) {
    std::string prompt = std::string("Overwrite ") + question.onDisk;
    if (question.writtenBy) prompt += std::string(", written by ") + question.writtenBy + " earlier in this run";
    return prompt + "? [Y/N/A] ";
}

std::optional<OverwriteAnswer> answerOfKey(char key) {
    switch (key) {
        case 'y': case 'Y': return OverwriteAnswer::Yes;
        case 'a': case 'A': return OverwriteAnswer::All;
        case 'n': case 'N': case '\r': case '\n': case '\x1b': case '\x04': return OverwriteAnswer::No;
        default: return std::nullopt;
    }
}

OverwriteAnswer askOnTerminal(const OverwriteQuestion& question) {
    if (!isatty(STDIN_FILENO)) return OverwriteAnswer::No;
    struct sigaction stopBefore{};
    catchStopWhileAsking(stopBefore);
    // Out of line mode first: a key typed once the prompt is seen is not
    // flushed with what was typed before it.
    termios before;
    const bool oneKey = leaveLineMode(STDIN_FILENO, before);
    const std::string prompt = overwritePrompt(question);
    std::fputs(prompt.c_str(), lha.out);
    std::fflush(lha.out);
    char last = 0;
    const OverwriteAnswer answer = readAnswer(STDIN_FILENO, prompt, last);
    if (oneKey) backToLineMode(STDIN_FILENO, before);
    else if (last != 0 && last != '\n') skipRestOfLine(STDIN_FILENO);
    sigaction(SIGTSTP, &stopBefore, nullptr);
    continued = 0;
    std::fprintf(lha.out, "%s\n", answerWord(answer));
    std::fflush(lha.out);
    return answer;
}

void restoreTerminalMode() {
    if (saved.active.load(std::memory_order_acquire)) tcsetattr(STDIN_FILENO, TCSANOW, &saved.lineMode);
}
