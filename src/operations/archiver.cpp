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
#include "operations/runpaths.h"

OperationsState operations;

void operationsReset() { operations = OperationsState{}; }

static const std::string* argument7() {
    return runPaths.args.size() > 7 ? &runPaths.args[7] : nullptr;
}

bool archiverFromArgs() {
    const std::string* arg = argument7();
    if (!arg || arg->empty()) return false;
    const auto first = static_cast<unsigned char>((*arg)[0]);
    return first > 32 && first < 128;
}

// Ours is the LHA found beside the program, also when argument 7 names
// that very file.
static bool ownArchiverChosen() {
    const std::string own = companionPath("LHA");
    if (own.empty()) return false;
    if (!archiverFromArgs()) return true;
    struct stat chosen, ours;
    return ::stat(archiverLocation().c_str(), &chosen) == 0 && ::stat(own.c_str(), &ours) == 0 &&
           chosen.st_dev == ours.st_dev && chosen.st_ino == ours.st_ino;
}

static void takeArchiverFromArgs() {
    const std::string& arg = *argument7();
    const size_t slash = arg.rfind('/');
    if (slash == std::string::npos) {
        // A bare name is looked up like the default archiver.
        operations.archiverProgram = arg;
        return;
    }
    operations.archiverProgram = arg.substr(slash + 1);
    std::string dir = slash == 0 ? std::string("/") : arg.substr(0, slash);
    // The user typed it relative to where the program was started; every
    // operation leaves the work directory current, so keep it absolute.
    if (dir[0] != '/') dir = runPaths.startDir + "/" + dir;
    operations.archiverDir = dir;
}

void chooseArchiver(TextEncoding names) {
    operations.archiverProgram = "LHA";
    operations.archiverDir.clear();
    if (archiverFromArgs()) takeArchiverFromArgs();
    operations.takesMemberList = ownArchiverChosen();
    // Our LHA reads the names in the encoding the list shows them in, so
    // that the files it writes have the names the browser looks for.
    if (operations.takesMemberList)
        setenv(kNamesVariable.data(), std::string(encodingKeyword(names)).c_str(), 1);
}

std::string extractedFileName(const Catalogue& catalogue, const ArchiveEntry* entry) {
    if (!operations.takesMemberList) return entry->name;
    return decodeNameToUtf8(entry->name, catalogue.nameEncoding());
}

void enterArchiverDir() {
    if (operations.archiverDir.empty()) return;
    changeDrive(0);
    changeDir(operations.archiverDir.c_str());
}

void enterHomeDir() {
    changeDrive(0);
    changeDir(runPaths.homeDir.c_str());
}

std::string joinPath(const std::string& dir, const std::string& name) {
    if (dir.empty() || dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

void setListFilePath() { operations.listFilePath = joinPath(runPaths.homeDir, kListFileName); }

int32_t countMarked(const Catalogue& catalogue) {
    int32_t count = 0;
    for (const ArchiveEntry& entry : catalogue) count += isMarked(&entry);
    return count;
}

static bool isProgramFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::string companionPath(const std::string& name) {
    if (runPaths.programDir.empty()) return std::string();
    for (const char* sub : {"", "../libexec/lzhbrowse/"}) {
        const std::string candidate = joinPath(runPaths.programDir, sub) + name;
        if (isProgramFile(candidate)) return candidate;
    }
    return std::string();
}

std::string archiverLocation() {
    if (!operations.archiverDir.empty()) return joinPath(operations.archiverDir, operations.archiverProgram);
    return companionPath(operations.archiverProgram);
}

int runArchiver(const std::vector<std::string>& argv) {
    std::vector<std::string> words;
    for (const std::string& word : argv) {
        if (word.empty()) break;
        words.push_back(word);
    }
    const std::string location = archiverLocation();
    if (location.empty()) return runProgramOnPath(operations.archiverProgram, words);
    return runProgram(location, words);
}

int runArchiverQuietly(const std::vector<std::string>& argv, std::string& output) {
    const std::string location = archiverLocation();
    if (location.empty()) return runCaptured(operations.archiverProgram, argv, true, output);
    return runCaptured(location, argv, false, output);
}

void clearScreenForChild() {
    const int rows = screenRows();
    mouseHide();
    WholeWidth whole;
    saveRect(1, 1, screenCols(), rows, dialogs.screenSave);
    setWindow(1, 1, screenCols(), rows);
    textAttr(0x07);
    clearWindow();
}

void restoreScreenAfterChild() {
    WholeWidth whole;
    restoreRect(1, 1, screenCols(), screenRows(), dialogs.screenSave);
    mouseAfterChild();
}

void runFrame(const std::function<void()>& runs) {
    clearScreenForChild();
    enterArchiverDir();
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
    restoreScreenAfterChild();
    enterHomeDir();
    setListFilePath();
    deleteFile(operations.listFilePath.c_str());
    mouseShow();
}
