// Child programs and the printer spooler, with small shell scripts standing
// in for the programs: each writes down the arguments it got.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/host.h"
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

TEST_F(Printer, BytesReachTheSpoolerUnchanged) {
    spoolers("/bin/cat >\"$RECORD\"; echo 'request id is office-1'", nullptr, nullptr);
    std::string bytes("line 1\r\n\x0c\0\xff\x1b", 12);
    bytes += std::string(100000, 'x');
    ASSERT_TRUE(host.printerOpen());
    host.printerWrite(bytes.data(), 20);
    host.printerWrite(bytes.data() + 20, bytes.size() - 20);
    host.printerClose();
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
    host.printerClose();
    SUCCEED();
}

TEST_F(Printer, NoSpoolerNoJob) {
    EXPECT_FALSE(host.printerOpen());
    host.printerWrite("x", 1);
    host.printerClose();
}

}  // namespace
