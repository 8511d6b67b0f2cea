#pragma once
// What the operation tests share: a list screen over temporary directories
// (work, start, program and archive directories), recording doubles for the
// child-program services, and the recording program that stands in for the
// archiver and the viewer.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/console.h"
#include "support/fixtures.h"

// An entry of the list: name, directory, marked.
EntrySpec member(const std::string& name, const std::string& dir = "", bool marked = false);

// One child run as the doubles saw it.
struct ChildRun {
    std::string program;  // what was started: a path, a bare name, or the shell line
    std::vector<std::string> argv;
    bool searchPath = false;
    bool shell = false;
    bool captured = false;  // run away from the terminal, its output caught
    std::string cwd;
    std::string tmpdir;          // TMPDIR as the child got it
    bool tmpdirThere = false;    // a directory of that name was there
    bool listFileThere = false;
    std::string listFileBytes;
};

struct ChildDoubles {
    std::vector<ChildRun> runs;
    // Runs inside the child's place, after it was recorded: what the child does.
    std::function<void(const ChildRun&)> act;
    int status = 0;
    std::string output;  // what a captured run prints
};

extern ChildDoubles children;

std::string readFileBytes(const std::string& path);
void writeFileBytes(const std::string& path, const std::string& bytes);
bool fileThere(const std::string& path);
// Every cell of the screen, character and attribute.
std::vector<Cell> screenCells();
// The program directory gets an executable copy of the recording program.
void installRecorder(const std::string& path);
// The runs logged by the recording program, in order.
std::vector<ChildRun> loggedRuns(const std::string& logPath);

// Ways the list file of the marked members cannot be written in the work
// directory `home`. `make` sets the fault up, false where this machine
// cannot (the case is then passed over); `undo` takes it away again.
struct ListFileFault {
    const char* what;
    bool (*make)(const std::string& home);
    void (*undo)(const std::string& home);
    const char* reason;  // the second line of the message box
};
extern const std::vector<ListFileFault> kListFileFaults;

class OperationsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The list screen with these entries over archive arcDir/X.LZH.
    void showEntries(const std::vector<EntrySpec>& specs);
    // The archive, the directories and the command line of the test, over
    // whatever screen there is.
    void useTestSettings();
    // Process services through the recording doubles (the default here).
    void useChildDoubles();
    // The real process services, for runs of the recording program.
    void useRealChildren();
    // The browser's own file `name` in the work directory, its folder made.
    std::string ownFile(const std::string& name) const;
    std::string listFile() const;
    // For each of kListFileFaults: `prepare` (marks, the keys up to and
    // including the one for the message box), then `operate`: nothing runs,
    // the box names the fault, the screen is as before, no list file is left.
    void expectListFileFaultsSaid(const std::function<void()>& prepare, const std::function<void()>& operate);

    std::string original;  // the current directory before the test
    std::string home, start, programs, arcDir, archive;
    std::string log;  // the recording program's log
};
