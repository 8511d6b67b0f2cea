#include "operations/viewrun.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "catalogue/entries.h"
#include "catalogue/reader.h"
#include "platform/textcodec.h"
#include "dialogs/boxes.h"
#include "mouse/mouse.h"
#include "operations/archiver.h"
#include "operations/deletion.h"
#include "operations/memberargs.h"
#include "operations/openarchive.h"
#include "operations/operations.h"
#include "platform/console.h"
#include "platform/host.h"

namespace {

std::string inHomeDir(const RunPaths& paths, const std::string& name) { return joinPath(paths.homeDir, name); }

// `fileArg` names the member. What the archiver prints is caught: it would
// stay on the terminal's normal screen after the program ended.
int extractIntoHomeDir(const OpenArchive& archive, const std::string& fileArg, std::string& output) {
    RunContext& run = archive.run;
    std::string target = run.paths.homeDir;
    if (target.empty() || target.back() != '/') target += '/';
    std::vector<std::string> argv{run.archiver.archiverProgram, "e"};
    endOptions(run, argv);
    argv.insert(argv.end(), {archive.path, target, fileArg});
    const int status = runArchiverQuietly(run, argv, output);
    setListFilePath(run);
    deleteFile(run.archiver.listFilePath.c_str());
    return status;
}

// Why a child failed, for the message: the archiver's own words, else its
// status.
std::string reasonOf(const std::string& output, int status, const char* program) {
    if (status == -1) return std::string(program) + " could not be started";
    const std::string line = firstErrorLine(output);
    if (!line.empty()) return line;
    if (status == 0) return std::string(program) + " did not extract it";
    return std::string(program) + " ended with status " + std::to_string(status);
}

// The viewer on the extracted member; the reason when it failed (the viewer
// says itself why it cannot show a file: status 1).
std::string viewMember(const RunPaths& paths, const char* name) {
    std::string viewer = companionPath(paths, kViewerName);
    if (viewer.empty()) viewer = joinPath(paths.programDir, kViewerName);
    const int status = runProgram(viewer, viewerVector(paths, viewer, name));
    hideCursor();
    return status == 0 || status == 1 ? std::string() : reasonOf("", status, kViewerName);
}

// A variable of the environment set for as long as this lives, then as it
// was.
class EnvironmentSetting {
public:
    EnvironmentSetting(const char* name, const std::string& value) : name_(name) {
        const char* old = std::getenv(name);
        hadValue_ = old != nullptr;
        if (old) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~EnvironmentSetting() {
        if (hadValue_)
            ::setenv(name_, old_.c_str(), 1);
        else
            ::unsetenv(name_);
    }
    EnvironmentSetting(const EnvironmentSetting&) = delete;
    EnvironmentSetting& operator=(const EnvironmentSetting&) = delete;

private:
    const char* name_;
    std::string old_;
    bool hadValue_;
};

// DOSBox draws in a window of its own and needs nothing of the terminal:
// what it and its sound and video libraries print is caught (it would stay
// on the user's shell screen), and their temporary files (a sound server's
// runtime directory) land in a directory among the browser's own files in
// the work directory that goes when DOSBox ends.
std::string runMember(const RunPaths& paths, const char* name) {
    const std::string tempDir = ownFilePath(paths, kDosTempName);
    removeTree(tempDir);
    makeDir(tempDir.c_str());
    std::string output;
    int status;
    {
        EnvironmentSetting tmpdir("TMPDIR", tempDir);
        status = runCaptured(kDosboxName, dosboxVector(name), true, output);
    }
    removeTree(tempDir);
    initMouse();
    mouseHide();
    return dosboxFailure(output, status);
}

std::string failureMessage(const Catalogue& catalogue, ViewRunMode mode, const char* name,
                           const std::string& reason) {
    const std::string text = std::string(mode == ViewRunMode::View ? "Could not view " : "Could not run ") +
                             catalogueText(catalogue, name) + ": " + reason;
    constexpr int kShownMax = 70;  // the widest message box
    return fitToColumns(text, kShownMax, "...");
}

// DOSBox draws in a window of its own; without a display (or a driver that
// needs none) it would not start.
bool canRunDos() {
    const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("SDL_VIDEODRIVER");
    return display && !programOnPath(kDosboxName).empty();
}

// False, after a message box, when the member cannot be run here.
bool runnableHere(const Catalogue& catalogue, const char* name) {
    if (!isDosName(name)) {
        showError((catalogueText(catalogue, name) + " is not a DOS file name and cannot be run.").c_str());
        return false;
    }
    if (!canRunDos()) {
        showError(("Running " + catalogueText(catalogue, name) + " needs DOSBox and a graphical display.").c_str());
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

std::vector<std::string> viewerVector(const RunPaths& paths, const std::string& viewerPath, const char* name) {
    // The member's name may look like an option ("--help"): it is a file.
    std::vector<std::string> argv{viewerPath, "--", name};
    for (size_t i = 2; i <= 6 && i < paths.args.size() && !paths.args[i].empty(); ++i) {
        argv.push_back(paths.args[i]);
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

// Drive C is the current directory, the work directory: DOSBox's shell
// reads the mount line with no way to quote a '"', which a work directory's
// path may hold (from TMPDIR). The member goes by its path on C: that shell
// takes a bare ECHO.BAT or DIR.EXE for its own command of that name, and
// would look along its PATH for a name not found in the current directory.
std::vector<std::string> dosboxVector(const char* name) {
    return {kDosboxName, "-c", "mount c .", "-c", "c:", "-c", std::string("call C:\\") + name, "-c", "exit"};
}

// DOSBox ends with status 0 also when it could not start (no video or
// audio device it insists on): it says so on a line "Exit to error: WHY".
std::string dosboxFailure(const std::string& output, int status) {
    if (status == -1) return "DOSBox could not be started";
    constexpr const char* kMarker = "Exit to error: ";
    const size_t at = output.find(kMarker);
    if (at != std::string::npos) {
        const size_t from = at + std::strlen(kMarker);
        std::string line = output.substr(from, output.find('\n', from) - from);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (!line.empty()) return line;
    }
    if (status != 0) return "DOSBox ended with status " + std::to_string(status);
    return std::string();
}

namespace {

// View and Run, and Enter, which keeps a member that is itself an LZH
// archive at `keepArchiveAs` instead of viewing it: true when it did. The
// member is extracted once either way.
bool extractAndUse(OpenArchive& archive, ViewRunMode mode, const std::string* keepArchiveAs) {
    const Catalogue& catalogue = archive.catalogue;
    const ArchiveEntry* entry = currentEntry(archive);
    if (!entry || !isBareName(entry->name)) return false;
    const char* name = entry->name;
    if (mode == ViewRunMode::Run && (!isRunnable(name) || !runnableHere(catalogue, name))) return false;
    if (changedSinceRead(archive)) {
        readChangedArchive(archive);
        return false;
    }
    RunContext& run = archive.run;
    chooseArchiver(run, catalogue.nameEncoding());
    // Before the screen is handed over: a member that cannot be named
    // exactly is refused in a message box on the list screen.
    std::string fileArg;
    if (!nameMember(run, catalogue, entry, fileArg)) return false;
    const std::string fileName = extractedFileName(run, catalogue, entry);
    enterHomeDir(run.paths);
    const std::string member = inHomeDir(run.paths, fileName.c_str());
    const std::string setAside = ownFilePath(run.paths, kSetAsideName);
    bool movedAside = false;
    if (findFile(fileName.c_str())) {
        deleteFile(setAside.c_str());
        movedAside = renameFile(member.c_str(), setAside.c_str());
    }
    enterArchiverDir(run);
    std::string output;
    const int status = extractIntoHomeDir(archive, fileArg, output);
    enterHomeDir(run.paths);
    std::string reason;
    bool kept = false;
    if (keepArchiveAs && findFile(fileName.c_str()) && isLzhArchive(member.c_str())) {
        deleteFile(keepArchiveAs->c_str());
        kept = renameFile(member.c_str(), keepArchiveAs->c_str());
        if (!kept) reason = std::strerror(errno);
    } else if (findFile(fileName.c_str())) {
        {
            ChildScreen child;
            reason = mode == ViewRunMode::View ? viewMember(run.paths, fileName.c_str())
                                               : runMember(run.paths, fileName.c_str());
            deleteFile(member.c_str());
        }
        mouseShow();
    } else {
        reason = reasonOf(output, status, run.archiver.archiverProgram.c_str());
    }
    if (movedAside) renameFile(setAside.c_str(), member.c_str());
    enterHomeDir(run.paths);
    if (!reason.empty()) showError(failureMessage(catalogue, mode, name, reason).c_str());
    return kept;
}

}  // namespace

void viewOrRun(OpenArchive& archive, ViewRunMode mode) { extractAndUse(archive, mode, nullptr); }

bool viewOrKeepArchive(OpenArchive& archive, const std::string& keepArchiveAs) {
    return extractAndUse(archive, ViewRunMode::View, &keepArchiveAs);
}

// "LHA: 3 files written to DIR, 1 failed": what the run did, said last.
static bool isLhaSummary(const std::string& line) {
    if (line.rfind("LHA: ", 0) != 0) return false;
    const size_t digits = line.find_first_not_of("0123456789,", 5);
    if (digits == 5 || digits == std::string::npos) return false;
    const std::string_view rest = std::string_view(line).substr(digits);
    return rest.rfind(" files written to ", 0) == 0 || rest.rfind(" file written to ", 0) == 0;
}

std::string firstErrorLine(const std::string& output) {
    size_t start = 0;
    while (start < output.size()) {
        size_t end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        std::string line = output.substr(start, end - start);
        start = end + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        // Our LHA's progress lines and its summary; its errors follow "NAME: ".
        if (line.empty() || line.rfind("Melting ", 0) == 0 || isLhaSummary(line)) continue;
        const size_t colon = line.rfind(": ");
        return colon == std::string::npos ? line : line.substr(colon + 2);
    }
    return std::string();
}
