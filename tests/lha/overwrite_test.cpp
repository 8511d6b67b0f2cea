// What e and x say of a run: the question before a file is replaced (one
// key, the file on disk named, a file of this run never replaced unasked)
// and the summary line at the end.
#include <gtest/gtest.h>
#if __has_include(<pty.h>)
#include <pty.h>
#else
#include <util.h>
#endif
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/memberlist.h"
#include "lhastate.h"
#include "lhatestkit.h"
#include "overwritequestion.h"
#include "support/lzhwriter.h"

namespace {

using Paths = std::vector<std::string>;

// Two members of different directories that e puts under one name.
std::string twoReadMes() {
    return lzhArchive({{.name = "READ.ME", .dir = "A", .data = "from A"}, {.name = "READ.ME", .dir = "B", .data = "from B"}});
}

struct Asked {
    std::string member, onDisk, writtenBy;
};
std::vector<Asked> asked;
std::vector<OverwriteAnswer> answers;  // given in turn, then No

OverwriteAnswer answerInTurn(const OverwriteQuestion& question) {
    asked.push_back({question.member, question.onDisk, question.writtenBy ? question.writtenBy : ""});
    return asked.size() <= answers.size() ? answers[asked.size() - 1] : OverwriteAnswer::No;
}

LhaRun runAnswering(const std::vector<std::string>& args, std::vector<OverwriteAnswer> given) {
    asked.clear();
    answers = std::move(given);
    return runLha(args, [] { lha.hooks.askOverwrite = answerInTurn; });
}

// "A" and /m replace the files that were there before the run; a file an
// earlier member of the run wrote is asked about again, and kept when no
// one can answer.
TEST(LhaOverwrite, AFileOfThisRunIsNeverReplacedUnasked) {
    struct Case {
        const char* what;
        std::vector<std::string> switches;
        bool existedBefore;  // READ.ME was there before the run
        std::vector<OverwriteAnswer> given;
        std::vector<Asked> questions;  // "T" the target
        std::string left;             // READ.ME after the run
        std::string line;             // the second member's line
    };
    const Asked beforeRun{"A\\READ.ME", "T/READ.ME", ""};
    const Asked ofThisRun{"B\\READ.ME", "T/READ.ME", "A\\READ.ME"};
    const std::string kept = "Skipped  B\\READ.ME: READ.ME was written by A\\READ.ME earlier in this run, kept";
    const Case cases[] = {
        {"/m, no one to answer", {"/m"}, false, {}, {ofThisRun}, "from A", kept},
        {"/m, the question answered Yes", {"/m"}, false, {OverwriteAnswer::Yes}, {ofThisRun}, "from B",
         "Melting  B\\READ.ME"},
        {"All for the file that was there", {}, true, {OverwriteAnswer::All}, {beforeRun, ofThisRun}, "from A", kept},
        {"All, then All again", {}, true, {OverwriteAnswer::All, OverwriteAnswer::All}, {beforeRun, ofThisRun},
         "from B", "Melting  B\\READ.ME"},
        {"no switch, no one to answer", {}, false, {}, {ofThisRun}, "from A", kept},
    };
    TempDir made;
    ASSERT_TRUE(writeBytes(made / "two.lzh", twoReadMes()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir out;
        if (c.existedBefore) writeFile(out / "READ.ME", "mine");
        std::vector<std::string> args = {"e"};
        args.insert(args.end(), c.switches.begin(), c.switches.end());
        args.insert(args.end(), {made / "two.lzh", out.path + "/"});
        LhaRun run = runAnswering(args, c.given);
        ASSERT_EQ(asked.size(), c.questions.size()) << run.output;
        for (size_t i = 0; i < asked.size(); ++i) {
            EXPECT_EQ(asked[i].member, c.questions[i].member);
            EXPECT_EQ(asked[i].onDisk, out.path + c.questions[i].onDisk.substr(1));
            EXPECT_EQ(asked[i].writtenBy, c.questions[i].writtenBy);
        }
        EXPECT_EQ(readFile(out / "READ.ME"), c.left);
        EXPECT_NE(run.output.find(c.line + "\n"), std::string::npos) << run.output;
        EXPECT_EQ(run.status, c.left == "from B" ? 0 : 1) << run.output;
        EXPECT_EQ(filesBelow(out.path), Paths{"READ.ME"});
    }
    // With x the two have paths of their own: nothing to ask.
    TempDir out;
    LhaRun x = runAnswering({"x", "/m", made / "two.lzh", out.path + "/"}, {});
    EXPECT_EQ(x.status, 0) << x.output;
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(filesBelow(out.path), (Paths{"A/READ.ME", "B/READ.ME"}));
}

std::string lastLine(const std::string& output) {
    const size_t end = output.size() && output.back() == '\n' ? output.size() - 1 : output.size();
    const size_t start = output.rfind('\n', end ? end - 1 : 0);
    return output.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1));
}

TEST(LhaSummary, TheLastLineSaysWhatTheRunDid) {
    const LzhMember bad{.name = "BAD.TXT", .data = "some data", .crc = uint16_t(lzhCrc16("some data") ^ 1)};
    std::vector<LzhMember> many;
    for (int i = 0; i < 1002; ++i) {
        const std::string number = std::to_string(i);
        many.push_back({.name = "F" + number, .data = "x"});
    }
    struct Case {
        const char* what;
        std::vector<LzhMember> members;
        std::vector<std::string> existing;  // files there before, kept (the harness answers No)
        bool listsAMissingMember;
        std::string summary;  // "T" the target
    };
    const Case cases[] = {
        {"every member written", {{.name = "A.TXT", .data = "a"}, {.name = "B.TXT", .dir = "SUB", .data = "b"}}, {}, false,
         "LHA: 2 files written to T"},
        {"one of each", {{.name = "A.TXT", .data = "a"}, bad, {.name = "C.TXT", .data = "c"}}, {"C.TXT"}, false,
         "LHA: 1 file written to T, 1 failed, 1 skipped"},
        {"thousands", many, {}, false, "LHA: 1,002 files written to T"},
        {"an entry of the member list names no member", {{.name = "A.TXT", .data = "a"}}, {}, true,
         "LHA: 0 files written to T, 1 missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir made, out;
        ASSERT_TRUE(writeBytes(made / "a.lzh", lzhArchive(c.members)));
        for (const std::string& name : c.existing) writeFile(out / name, "mine");
        std::vector<std::string> args = {"x", made / "a.lzh", out.path + "/"};
        if (c.listsAMissingMember) {
            writeFile(made / "LIST", std::string(kMemberListMagic) + memberListLine(9999, "GONE.TXT"));
            args.push_back("@" + (made / "LIST"));
        }
        LhaRun run = runLha(args);
        std::string summary = c.summary;
        summary.replace(summary.find(" T"), 2, " " + out.path + "/");
        EXPECT_EQ(lastLine(run.output), summary) << run.output;
    }
}

// The built program on a pseudo-terminal whose other end the test keeps,
// so that the terminal's mode can be read while it asks and after it ends;
// in a job of its own, as a shell runs it, so that a stop by Ctrl-Z is a
// stop (a session's first process group is orphaned, and the kernel drops
// SIGTSTP there). The job's parent reports on `report`: the job's pid,
// "stopped" at each stop, then "exit N".
struct InAJob {
    int master = -1, slave = -1, report = -1;
    pid_t parent = -1, job = -1;
    std::string output;
    termios found{};  // the terminal's mode before the program could change it

    bool start(const std::vector<std::string>& args) {
        int fds[2];
        if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0 || pipe(fds) != 0) return false;
        if (tcgetattr(slave, &found) != 0) return false;
        std::vector<std::string> words = {binDir() + "/LHA"};
        words.insert(words.end(), args.begin(), args.end());
        parent = fork();
        if (parent == 0) {
            close(fds[0]);
            alarm(60);  // a program that waits for ever ends all the same
            setsid();
            ioctl(slave, TIOCSCTTY, 0);
            runJob(words, fds[1]);
        }
        close(fds[1]);
        report = fds[0];
        if (parent < 0) return false;
        job = std::stoi(reported());
        return job > 0;
    }
    // Reads until `text` is in the output from `from` on; false when the
    // program ended first.
    bool readUntil(const std::string& text, size_t from = 0) {
        char buf[512];
        while (output.find(text, from) == std::string::npos) {
            pollfd fds[2] = {{master, POLLIN, 0}, {report, POLLIN, 0}};
            if (poll(fds, 2, -1) < 0) return false;
            if (!(fds[0].revents & POLLIN)) return false;  // only the report: it ended
            const ssize_t n = read(master, buf, sizeof buf);
            if (n <= 0) return false;
            output.append(buf, size_t(n));
        }
        return true;
    }
    // The next line the job's parent reports.
    std::string reported() {
        std::string line;
        char c;
        while (read(report, &c, 1) == 1 && c != '\n') line += c;
        return line;
    }
    // The exit status, and the rest of the output.
    int finish() {
        const std::string ended = reported();
        fcntl(master, F_SETFL, O_NONBLOCK);
        char buf[512];
        for (ssize_t n; (n = read(master, buf, sizeof buf)) > 0;) output.append(buf, size_t(n));
        return ended.rfind("exit ", 0) == 0 ? std::stoi(ended.substr(5)) : -1;
    }
    ~InAJob() {
        for (int fd : {master, slave, report})
            if (fd >= 0) close(fd);
        if (parent > 0) waitpid(parent, nullptr, 0);
    }

private:
    [[noreturn]] void runJob(std::vector<std::string>& words, int out) {
        int go[2];
        if (pipe(go) != 0) _exit(127);
        const pid_t child = fork();
        if (child == 0) {
            char ready;
            alarm(60);  // kept through exec: the program's own end
            close(go[1]);
            if (read(go[0], &ready, 1) != 1) _exit(127);
            for (int fd = 0; fd < 3; ++fd) dup2(slave, fd);
            std::vector<char*> argv;
            for (std::string& w : words) argv.push_back(w.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        // The job in the terminal's foreground, as a shell puts it.
        setpgid(child, child);
        signal(SIGTTOU, SIG_IGN);
        tcsetpgrp(slave, child);
        close(go[0]);
        say(out, std::to_string(child));
        if (write(go[1], "g", 1) != 1) _exit(127);
        for (;;) {
            int wstatus = 0;
            if (waitpid(child, &wstatus, WUNTRACED) != child) _exit(127);
            if (WIFSTOPPED(wstatus)) {
                say(out, "stopped");
                continue;
            }
            say(out, "exit " + std::to_string(WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus)));
            _exit(0);
        }
    }
    static void say(int out, const std::string& line) {
        const std::string text = line + "\n";
        if (write(out, text.data(), text.size()) != ssize_t(text.size())) _exit(127);
    }
};

bool sameMode(const termios& a, const termios& b) {
    return a.c_lflag == b.c_lflag && a.c_iflag == b.c_iflag && a.c_cc[VMIN] == b.c_cc[VMIN] &&
           a.c_cc[VTIME] == b.c_cc[VTIME];
}

// The key alone answers while the question waits out of line mode; the
// terminal's mode is the one found, after an answer and after a signal.
TEST(LhaOverwrite, OneKeyOnTheTerminalAndItsModeComesBack) {
    TempDir made;
    ASSERT_TRUE(writeBytes(made / "two.lzh", twoReadMes()));
    struct Case {
        const char* what;
        const char* key;  // null: SIGTERM at the question
        std::string left;
    };
    const Case cases[] = {{"y", "y", "from A"}, {"n", "n", "mine"}, {"a signal", nullptr, "mine"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir out;
        writeFile(out / "READ.ME", "mine");
        InAJob term;
        ASSERT_TRUE(term.start({"e", made / "two.lzh", out.path + "/", "A\\READ.ME"}));
        // Read before the program starts: it may be at its question already.
        const termios before = term.found;
        ASSERT_TRUE(term.readUntil("Overwrite " + out.path + "/READ.ME? [Y/N/A] ")) << term.output;
        termios asking;
        ASSERT_EQ(tcgetattr(term.slave, &asking), 0);
        EXPECT_EQ(asking.c_lflag & (ICANON | ECHO), 0u) << "not out of line mode while it asks";
        if (c.key) {
            ASSERT_EQ(write(term.master, c.key, 1), 1);
        } else {
            kill(term.job, SIGTERM);
        }
        const int status = term.finish();
        termios after;
        ASSERT_EQ(tcgetattr(term.slave, &after), 0);
        EXPECT_TRUE(sameMode(before, after)) << "the terminal's mode is not the one found";
        EXPECT_EQ(readFile(out / "READ.ME"), c.left);
        if (c.key) {
            EXPECT_EQ(status, *c.key == 'y' ? 0 : 1) << term.output;
            EXPECT_NE(term.output.find(*c.key == 'y' ? "Yes" : "No"), std::string::npos) << term.output;
        } else {
            EXPECT_EQ(status, 128 + SIGTERM) << term.output;
        }
    }
}

// Ctrl-Z at the question gives the shell its terminal back in line mode;
// once the job goes on, the prompt is shown again and one key answers.
TEST(LhaOverwrite, AStopGivesTheTerminalBackAndTheQuestionGoesOn) {
    TempDir made, out;
    ASSERT_TRUE(writeBytes(made / "two.lzh", twoReadMes()));
    writeFile(out / "READ.ME", "mine");
    InAJob term;
    ASSERT_TRUE(term.start({"e", made / "two.lzh", out.path + "/", "A\\READ.ME"}));
    const termios before = term.found;  // it may be at its question already
    termios now;
    const std::string prompt = "Overwrite " + out.path + "/READ.ME? [Y/N/A] ";
    ASSERT_TRUE(term.readUntil(prompt)) << term.output;
    kill(term.job, SIGTSTP);
    ASSERT_EQ(term.reported(), "stopped");
    ASSERT_EQ(tcgetattr(term.slave, &now), 0);
    EXPECT_TRUE(sameMode(before, now)) << "stopped with the terminal out of line mode";
    const size_t shown = term.output.size();
    kill(term.job, SIGCONT);
    ASSERT_TRUE(term.readUntil(prompt, shown)) << "no prompt after the stop: " << term.output;
    ASSERT_EQ(tcgetattr(term.slave, &now), 0);
    EXPECT_EQ(now.c_lflag & (ICANON | ECHO), 0u) << "not out of line mode again";
    ASSERT_EQ(write(term.master, "y", 1), 1);
    EXPECT_EQ(term.finish(), 0) << term.output;
    EXPECT_EQ(readFile(out / "READ.ME"), "from A");
    ASSERT_EQ(tcgetattr(term.slave, &now), 0);
    EXPECT_TRUE(sameMode(before, now));
}

TEST(LhaOverwrite, KeysAndPrompt) {
    const std::pair<char, std::optional<OverwriteAnswer>> keys[] = {
        {'y', OverwriteAnswer::Yes}, {'Y', OverwriteAnswer::Yes}, {'a', OverwriteAnswer::All},
        {'A', OverwriteAnswer::All}, {'n', OverwriteAnswer::No},  {'N', OverwriteAnswer::No},
        {'\r', OverwriteAnswer::No}, {'\n', OverwriteAnswer::No}, {'\x1b', OverwriteAnswer::No},
        {'\x04', OverwriteAnswer::No}, {'x', std::nullopt},       {' ', std::nullopt},
        {'[', std::nullopt},
    };
    for (const auto& [key, answer] : keys) EXPECT_EQ(answerOfKey(key), answer) << int(key);
    EXPECT_EQ(overwritePrompt({"B\\READ.ME", "out/READ.ME", nullptr}), "Overwrite out/READ.ME? [Y/N/A] ");
    EXPECT_EQ(overwritePrompt({"B\\READ.ME", "out/READ.ME", "A\\READ.ME"}),
              "Overwrite out/READ.ME, written by A\\READ.ME earlier in this run? [Y/N/A] ");
}

}  // namespace
