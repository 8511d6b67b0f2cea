#include "operations/viewrun.h"

#include <cstdlib>
#include <cstring>
#include <string>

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
    runProgramOnPath(kDosboxName, dosboxVector(settings.homeDir, name));
    hideCursor();
    initMouse();
    mouseHide();
}

// DOSBox draws in a window of its own; without a display (or a driver that
// needs none) it would not start.
bool canRunDos() {
    const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("SDL_VIDEODRIVER");
    return display && !programOnPath(kDosboxName).empty();
}

// False, after a message box, when the member cannot be run here.
bool runnableHere(const char* name) {
    if (!isDosName(name)) {
        showError((std::string(name) + " is not a DOS file name and cannot be run.").c_str());
        return false;
    }
    if (!canRunDos()) {
        showError(("Running " + std::string(name) + " needs DOSBox and a graphical display.").c_str());
        return false;
    }
    return true;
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

bool isDosName(const char* name) {
    const char* dot = std::strchr(name, '.');
    const size_t base = dot ? size_t(dot - name) : std::strlen(name);
    const size_t extension = dot ? std::strlen(dot + 1) : 0;
    if (base == 0 || base > 8 || extension > 3) return false;
    for (const char* c = name; *c; ++c) {
        const bool allowed = (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') || std::strchr("!#$'()-_{}~", *c);
        if (!allowed && c != dot) return false;
    }
    return true;
}

std::vector<std::string> dosboxVector(const std::string& workDir, const char* name) {
    return {kDosboxName, "-c", "mount c \"" + workDir + "\"", "-c", "c:", "-c", std::string("call ") + name, "-c", "exit"};
}

void viewOrRun(ViewRunMode mode) {
    const ArchiveEntry* entry = catalogue.currentEntry;
    if (!entry || !isBareName(entry->name)) return;
    const char* name = entry->name;
    if (mode == ViewRunMode::Run && (!isRunnable(name) || !runnableHere(name))) return;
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
