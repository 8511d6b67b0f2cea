#pragma once
// What the archive operations share: which archiver runs and from where, the
// work directory every operation returns to, the list file of marked members
// and the frame every archiver run stands in.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "operations/runpaths.h"
#include "platform/console.h"
#include "platform/textcodec.h"

struct ArchiveEntry;
class Catalogue;

// The archiver an operation runs, chosen again by each operation.
struct OperationsState {
    std::string archiverProgram;   // the archiver's name: argument 0 of its runs
    std::string archiverDir;       // directory part of argument 7; empty when it names none
    std::string listFilePath;      // the list file, among the browser's own files
    bool takesMemberList = false;  // the archiver chosen is the LHA we ship, which reads member lists
};

// What the operations share for the whole run, owned by the session: the
// paths start-up fixed and the archiver chosen.
struct RunContext {
    RunPaths paths;
    OperationsState archiver;
};

constexpr const char* kListFileName = "$QZDB$.$$$";

// The browser's own files in the work directory (the list file, the file
// of a member's name set aside, DOSBox's temporary directory) are kept in a
// folder of it that View cannot give a member it extracts there by the bare
// name: our LHA takes every backslash in a stored path for a separator, so
// no bare name it writes holds one, and another archiver is handed only
// ASCII names, so none writes the middle dot. A name of valid UTF-8, which
// every file system takes: macOS refuses a name that is not.
constexpr const char* kOwnFilesDirName = "qz\\\u00B7own";
// The path of the browser's own file `name`, its folder made on the way
// where the work directory has none yet.
std::string ownFilePath(const RunPaths& paths, const std::string& name);

// Sets archiverProgram (and archiverDir) from argument 7, or "LHA", and
// whether that is our own LHA, which is told to read the names in `names`.
void chooseArchiver(RunContext& run, TextEncoding names);
// The name of the file the chosen archiver writes for the member: ours
// writes the name as text in UTF-8, another archiver the stored bytes.
std::string extractedFileName(const RunContext& run, const Catalogue& catalogue, const ArchiveEntry* entry);
// True when argument 7 named the archiver (its first character above a blank).
bool archiverFromArgs(const RunPaths& paths);
void enterArchiverDir(const RunContext& run);
void enterHomeDir(const RunPaths& paths);
// `dir` and `name` joined by one '/'.
std::string joinPath(const std::string& dir, const std::string& name);
// Fills listFilePath: the list file among the browser's own files.
void setListFilePath(RunContext& run);
// The entries marked, counted over the whole list.
int32_t countMarked(const Catalogue& catalogue);

// A companion program: in the program's own directory, else in the
// install's libexec directory beside it; "" when in neither.
std::string companionPath(const RunPaths& paths, const std::string& name);
// Where the archiver is started from: the full path of argument 7's program,
// the program's own directory, the install's libexec directory, or "" for a
// search along PATH.
std::string archiverLocation(const RunContext& run);
// Runs the archiver with `argv` (argument 0 first). The vector ends at its
// first empty argument, as a command tail did.
int runArchiver(const RunContext& run, const std::vector<std::string>& argv);
// The same away from the terminal, what it prints into `output`.
int runArchiverQuietly(const RunContext& run, const std::vector<std::string>& argv, std::string& output);

// Saves and clears the screen, runs `runs` in the archiver's directory, waits
// for a key after "Press any key to continue.", restores the screen, makes the
// work directory current and deletes the list file.
void runFrame(RunContext& run, const std::function<void()>& runs);
// The child's half of the screen for as long as this lives: the whole screen
// saved (pointer hidden), then cleared in light grey on black; at its end
// the screen put back and the mouse taken back from the child.
class ChildScreen {
public:
    ChildScreen();
    ~ChildScreen();
    ChildScreen(const ChildScreen&) = delete;
    ChildScreen& operator=(const ChildScreen&) = delete;

private:
    std::vector<Cell> saved_;
};
