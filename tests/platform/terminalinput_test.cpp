// The real terminal's input side, fed through a pipe instead of a keyboard.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/cursesterm.h"
#include "platform/input.h"
#include "platform/terminal.h"

namespace {

class TerminalInput : public ::testing::Test {
protected:
    int fds[2] = {-1, -1};
    FILE* in = nullptr;
    FILE* out = nullptr;

    void SetUp() override {
        std::setlocale(LC_ALL, "C.UTF-8");
        setenv("LINES", "25", 1);
        setenv("COLUMNS", "80", 1);
        ASSERT_EQ(::pipe(fds), 0);
        in = fdopen(fds[0], "r");
        out = std::tmpfile();
        ASSERT_TRUE(in && out);
        inputReset();
        if (!openTerminal("xterm-256color", out, in)) GTEST_SKIP() << "no terminfo entry for xterm-256color";
    }
    void TearDown() override {
        stopTerminal();
        if (fds[1] >= 0) ::close(fds[1]);
        if (in) std::fclose(in);
        if (out) std::fclose(out);
    }
    void type(const std::string& bytes) {
        ASSERT_EQ(::write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    std::vector<int> keys() {
        std::vector<int> got;
        while (eventWaiting()) {
            got.push_back(peekEvent().kind == EventKind::Key ? peekEvent().key : -1);
            popEvent();
        }
        return got;
    }
};

TEST_F(TerminalInput, BytesBecomeKeysInOrder) {
    type("\033[21~a\033x\xc3\xa7\033[<0;3;4M\r");
    EXPECT_TRUE(terminal.fetchInput(0));
    EXPECT_EQ(keys(), (std::vector<int>{195, 'a', 172, 135, -1, 13}));
}

TEST_F(TerminalInput, LoneEscIsEscOnceNothingFollows) {
    type("\033");
    EXPECT_TRUE(terminal.fetchInput(0));
    EXPECT_EQ(keys(), std::vector<int>{27});
}

TEST_F(TerminalInput, NothingButASwallowedSequenceIsNoInput) {
    type("\033[99~");
    EXPECT_FALSE(terminal.fetchInput(0));
    EXPECT_EQ(keys(), std::vector<int>{});
    EXPECT_FALSE(terminal.fetchInput(0));
}

// With the terminal gone, every wait answers Esc at once instead of
// spinning or blocking, so the program finds its way out.
TEST_F(TerminalInput, EndOfInputAnswersEsc) {
    type("k");
    ::close(fds[1]);
    fds[1] = -1;
    EXPECT_TRUE(terminal.fetchInput(-1));
    EXPECT_EQ(keys(), (std::vector<int>{'k'}));
    EXPECT_TRUE(terminal.fetchInput(-1));
    EXPECT_EQ(keys(), (std::vector<int>{27}));
    EXPECT_TRUE(terminal.fetchInput(-1));
    EXPECT_EQ(keys(), (std::vector<int>{27}));
}

TEST_F(TerminalInput, MouseOnlyWhereTheTerminalReportsIt) {
    const char* saved = std::getenv("TERM");
    const std::string old = saved ? saved : "";
    struct Case {
        const char* term;
        bool mouse;
    } cases[] = {{"linux", false}, {"dumb", false}, {"", false}, {"xterm-256color", true}, {"tmux-256color", true},
                 {"screen", true}};
    for (const Case& c : cases) {
        setenv("TERM", c.term, 1);
        EXPECT_EQ(terminal.hasMouse(), c.mouse) << c.term;
    }
    setenv("TERM", old.c_str(), 1);
}

}  // namespace

namespace {

// A paste longer than the queue waits in the terminal: every key arrives, in
// order, none pushed out by the ones after it.
TEST_F(TerminalInput, APasteLongerThanTheQueueLosesNoKey) {
    std::string paste;
    for (int i = 0; i < 3 * kInputQueueSize; ++i) paste += static_cast<char>('a' + i % 26);
    type(paste);
    std::string got;
    while (got.size() < paste.size() && terminal.fetchInput(0)) {
        for (int key : keys()) got += static_cast<char>(key);
    }
    EXPECT_EQ(got, paste);
}

// A paste that comes in two parts, the second a while after the first (a
// long paste over a slow link, a busy machine), is still one paste: its line
// end is no Enter. The second part comes well after an Esc's short delay.
TEST_F(TerminalInput, APasteInTwoPartsPressesNoKey) {
    type("\033[200~ab");
    std::thread rest([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        type("\rc\033[201~x");
    });
    std::vector<int> got;
    // Bounded, so that a paste's last key lost fails the test instead of
    // holding it.
    while (std::find(got.begin(), got.end(), 'x') == got.end() && terminal.fetchInput(5000))
        for (int key : keys()) got.push_back(key);
    rest.join();
    EXPECT_EQ(got, (std::vector<int>{'a', 'b', 'c', 'x'}));
}

}  // namespace
