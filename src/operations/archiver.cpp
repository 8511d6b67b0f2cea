#include "operations/archiver.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "catalogue/entries.h"
#include "catalogue/nameencoding.h"
#include "dialogs/boxes.h"
#include "mouse/mouse.h"
#include "platform/console.h"
#include "platform/terminal.h"
#include "platform/host.h"
#include "platform/keyboard.h"

static const std::string* argument7(const RunPaths& paths) {
    return paths.args.size() > 7 ? &paths.args[7] : nullptr;
}

bool archiverFromArgs(const RunPaths& paths) {
    const std::string* arg = argument7(paths);
    if (!arg || arg->empty()) return false;
    const auto first = static_cast<unsigned char>((*arg)[0]);
    return first > 32 && first < 128;
}

// Ours is the LHA found beside the program, also when argument 7 names
// that very file.
static bool ownArchiverChosen(const RunContext& run) {
    const std::string own = companionPath(run.paths, "LHA");
    if (own.empty()) return false;
    if (!archiverFromArgs(run.paths)) return true;
    struct stat chosen, ours;
    return ::stat(archiverLocation(run).c_str(), &chosen) == 0 && ::stat(own.c_str(), &ours) == 0 &&
           chosen.st_dev == ours.st_dev && chosen.st_ino == ours.st_ino;
}

static void takeArchiverFromArgs(RunContext& run) {
    const std::string& arg = *argument7(run.paths);
    const size_t slash = arg.rfind('/');
    if (slash == std::string::npos) {
        // A bare name is looked up like the default archiver.
        run.archiver.archiverProgram = arg;
        return;
    }
    run.archiver.archiverProgram = arg.substr(slash + 1);
    std::string dir = slash == 0 ? std::string("/") : arg.substr(0, slash);
    // The user typed it relative to where the program was started; every
    // operation leaves the work directory current, so keep it absolute.
    if (dir[0] != '/') dir = run.paths.startDir + "/" + dir;
    run.archiver.archiverDir = dir;
}

void chooseArchiver(RunContext& run, TextEncoding names) {
    run.archiver.archiverProgram = "LHA";
    run.archiver.archiverDir.clear();
    if (archiverFromArgs(run.paths)) takeArchiverFromArgs(run);
    run.archiver.takesMemberList = ownArchiverChosen(run);
    // Our LHA reads the names in the encoding the list shows them in, so
    // that the files it writes have the names the browser looks for.
    if (run.archiver.takesMemberList)
        setenv(kNamesVariable.data(), std::string(encodingKeyword(names)).c_str(), 1);
}

std::string extractedFileName(const RunContext& run, const Catalogue& catalogue, const ArchiveEntry* entry) {
    if (!run.archiver.takesMemberList) return entry->name;
    return decodeNameToUtf8(entry->name, catalogue.nameEncoding());
}

void enterArchiverDir(const RunContext& run) {
    if (run.archiver.archiverDir.empty()) return;
    changeDrive(0);
    changeDir(run.archiver.archiverDir.c_str());
}

void enterHomeDir(const RunPaths& paths) {
    changeDrive(0);
    changeDir(paths.homeDir.c_str());
}

std::string joinPath(const std::string& dir, const std::string& name) {
    if (dir.empty() || dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

std::string ownFilePath(const RunPaths& paths, const std::string& name) {
    const std::string dir = joinPath(paths.homeDir, kOwnFilesDirName);
    // Where it cannot be made, the use of the file says why.
    makeDir(dir.c_str());
    return joinPath(dir, name);
}

void setListFilePath(RunContext& run) { run.archiver.listFilePath = ownFilePath(run.paths, kListFileName); }

int32_t countMarked(const Catalogue& catalogue) {
    int32_t count = 0;
    for (const ArchiveEntry& entry : catalogue) count += isMarked(&entry);
    return count;
}

static bool isProgramFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::string companionPath(const RunPaths& paths, const std::string& name) {
    if (paths.programDir.empty()) return std::string();
    for (const char* sub : {"", "../libexec/lzhbrowse/"}) {
        const std::string candidate = joinPath(paths.programDir, sub) + name;
        if (isProgramFile(candidate)) return candidate;
    }
    return std::string();
}

std::string archiverLocation(const RunContext& run) {
    const OperationsState& chosen = run.archiver;
    if (!chosen.archiverDir.empty()) return joinPath(chosen.archiverDir, chosen.archiverProgram);
    return companionPath(run.paths, chosen.archiverProgram);
}

int runArchiver(const RunContext& run, const std::vector<std::string>& argv) {
    std::vector<std::string> words;
    for (const std::string& word : argv) {
        if (word.empty()) break;
        words.push_back(word);
    }
    const std::string location = archiverLocation(run);
    if (location.empty()) return runProgramOnPath(run.archiver.archiverProgram, words);
    return runProgram(location, words);
}

int runArchiverQuietly(const RunContext& run, const std::vector<std::string>& argv, std::string& output) {
    const std::string location = archiverLocation(run);
    if (location.empty()) return runCaptured(run.archiver.archiverProgram, argv, true, output);
    return runCaptured(location, argv, false, output);
}

// As large as the largest screen: a resize while the child runs restores
// the size the screen has then.
ChildScreen::ChildScreen() : saved_(size_t{kMaxCols} * kMaxRows) {
    const int rows = screenRows();
    mouseHide();
    WholeWidth whole;
    saveRect(1, 1, screenCols(), rows, saved_.data());
    setWindow(1, 1, screenCols(), rows);
    textAttr(0x07);
    clearWindow();
}

ChildScreen::~ChildScreen() {
    WholeWidth whole;
    restoreRect(1, 1, screenCols(), screenRows(), saved_.data());
    mouseAfterChild();
}

// The runs in the archiver's directory, and the pause after them.
static void runInFrame(const RunContext& run, const std::function<void()>& runs) {
    enterArchiverDir(run);
    // The terminal stays handed over from the first run to the key of the
    // pause, so what the archiver printed is still there to be read.
    terminal.suspend();
    // The run's output stands alone: not below the last run's lines or what
    // the terminal showed before the program started.
    terminal.clearPlain();
    runs();
    putText("\nPress any key to continue.");
    terminal.showPlain("\nPress any key to continue.");
    readKey();
    // The next child's output goes on below the prompt, not over it.
    terminal.showPlain("\r\n");
    terminal.resume();
}

void runFrame(RunContext& run, const std::function<void()>& runs) {
    {
        ChildScreen child;
        runInFrame(run, runs);
    }
    enterHomeDir(run.paths);
    setListFilePath(run);
    deleteFile(run.archiver.listFilePath.c_str());
    mouseShow();
}
