#include "operations/viewrun.h"

#include <cstring>

#include "app/settings.h"
#include "catalogue/entries.h"
#include "dialogs/boxes.h"
#include "mouse/mouse.h"
#include "operations/archiver.h"
#include "operations/memberargs.h"
#include "operations/operations.h"
#include "platform/console.h"
#include "platform/host.h"

namespace {

std::string inHomeDir(const std::string& name) { return joinPath(settings.homeDir, name); }

// fileArg names the member already.
void extractIntoHomeDir() {
    std::string target = settings.homeDir;
    if (target.empty() || target.back() != '/') target += '/';
    std::vector<std::string> argv{operations.archiverProgram, "e"};
    endOptions(argv);
    argv.insert(argv.end(), {settings.archivePath, target, operations.fileArg});
    runArchiver(argv);
    setListFilePath();
    deleteFile(operations.listFilePath.c_str());
}

void useMember(ViewRunMode mode, const char* name) {
    if (mode == ViewRunMode::View) {
        std::string viewer = companionPath(kViewerName);
        if (viewer.empty()) viewer = joinPath(settings.programDir, kViewerName);
        runProgram(viewer, viewerVector(viewer, name));
        hideCursor();
        return;
    }
    showCursor();
    runShell(shellWord(name));
    hideCursor();
    initMouse();
    mouseHide();
}

}  // namespace

bool isBareName(const char* name) {
    if (!name || !*name || std::strchr(name, '/')) return false;
    return std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0;
}

bool isRunnable(const char* name) {
    const char* dot = std::strchr(name, '.');
    if (!dot) return false;
    for (const char* extension : {".EXE", ".COM", ".BAT"}) {
        if (std::strcmp(dot, extension) == 0) return true;
    }
    return false;
}

std::vector<std::string> viewerVector(const std::string& viewerPath, const char* name) {
    // The member's name may look like an option ("--help"): it is a file.
    std::vector<std::string> argv{viewerPath, "--", name};
    for (size_t i = 2; i <= 6 && i < settings.args.size() && !settings.args[i].empty(); ++i) {
        argv.push_back(settings.args[i]);
    }
    return argv;
}

std::string shellWord(const char* name) {
    std::string word = "'./";
    for (const char* c = name; *c; ++c) {
        if (*c == '\'') word += "'\\''";
        else word += *c;
    }
    return word + "'";
}

void viewOrRun(ViewRunMode mode) {
    const ArchiveEntry* entry = catalogue.currentEntry;
    if (!entry || !isBareName(entry->name)) return;
    const char* name = entry->name;
    if (mode == ViewRunMode::Run && !isRunnable(name)) return;
    chooseArchiver();
    // Before the screen is handed over: a member that cannot be named
    // exactly is refused in a message box on the list screen.
    if (!nameMember(entry)) return;
    enterHomeDir();
    const std::string member = inHomeDir(name);
    const std::string setAside = inHomeDir(kSetAsideName);
    bool movedAside = false;
    if (findFile(name)) {
        deleteFile(setAside.c_str());
        movedAside = renameFile(member.c_str(), setAside.c_str());
    }
    enterArchiverDir();
    clearScreenForChild();
    extractIntoHomeDir();
    enterHomeDir();
    if (findFile(name)) {
        useMember(mode, name);
        deleteFile(member.c_str());
    }
    if (movedAside) renameFile(setAside.c_str(), member.c_str());
    enterHomeDir();
    restoreScreenAfterChild();
    mouseShow();
}
