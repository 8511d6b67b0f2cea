#include "app/session.h"

#include <limits.h>
#include <signal.h>

#include <cstring>
#include <exception>
#include <utility>

#include "catalogue/reader.h"
#include "dialogs/boxes.h"
#include "mouse/mouse.h"
#include "operations/archiver.h"
#include "operations/operations.h"
#include "platform/console.h"
#include "platform/endingsignals.h"
#include "platform/host.h"
#include "platform/textcodec.h"
#include "platform/terminal.h"

namespace {

// The work directory's path for the handlers of the signals that end the
// program: the one state a handler reaches, a fixed array because a handler
// may not allocate. Empty while there is no work directory.
char workDirForSignals[PATH_MAX];

}  // namespace

void removeWorkDir() {
    if (workDirForSignals[0]) removeTree(workDirForSignals);
}

// The clean-up of the ending signals is in place before the directory is
// there, and they wait while it is made and its path noted: a signal at any
// moment of the start (the terminal is taken over only after this) finds
// the directory to remove.
bool Session::makeWorkDir() {
    installSignalHandlers(::removeWorkDir);
    sigset_t ending, before;
    sigemptyset(&ending);
    addEndingSignals(ending);
    sigprocmask(SIG_BLOCK, &ending, &before);
    std::string made = ::makeWorkDir();
    // mkdtemp takes no path as long as PATH_MAX, so the copy always fits.
    if (made.size() >= sizeof workDirForSignals) {
        if (!made.empty()) removeTree(made);
        made.clear();
    }
    std::memcpy(workDirForSignals, made.c_str(), made.size() + 1);
    sigprocmask(SIG_SETMASK, &before, nullptr);
    run.paths.homeDir = std::move(made);
    workDirMade_ = !run.paths.homeDir.empty();
    return workDirMade_;
}

bool Session::startScreen(std::string& why) {
    screenStarted_ = startTerminal(why);
    return screenStarted_;
}

OpenArchive& Session::open(std::string path, std::string shownPath) {
    levels_.push_back(std::make_unique<OpenArchive>(run));
    OpenArchive& opened = archive();
    opened.path = std::move(path);
    opened.shownPath = std::move(shownPath);
    return opened;
}

OpenArchive& Session::openInside(std::string path, std::string shownPath) {
    const LastColumn column = view().lastColumn();
    OpenArchive& opened = open(std::move(path), std::move(shownPath));
    opened.nested = true;
    opened.view.reset();
    opened.view.setPathLine(opened.shownPath, true);
    opened.view.showLastColumn(column);
    return opened;
}

namespace {

// The copies of the archives open inside one another are kept in a folder
// of the work directory whose name View cannot give a member it extracts
// there: see kOwnFilesDirName, whose folder is beside this one.
constexpr const char* kCopiesDirName = "qz\\\u00B7nst";

std::string copiesDir(const RunPaths& paths) { return joinPath(paths.homeDir, kCopiesDirName); }

// Where the copy of the archive opened `depth` deep is kept.
std::string copyPath(const RunPaths& paths, int depth) {
    return joinPath(copiesDir(paths), std::to_string(depth));
}

}  // namespace

void Session::enterMember() {
    OpenArchive& outer = archive();
    const ArchiveEntry* entry = currentEntry(outer);
    const std::string copy = copyPath(run.paths, depth() + 1);
    // There from the first archive opened inside another on; where it cannot
    // be made, the failed move of the copy into it says why.
    makeDir(copiesDir(run.paths).c_str());
    if (!entry || !viewOrKeepArchive(outer, copy)) return;
    const std::string name = catalogueText(outer.catalogue, entry->name);
    if (depth() >= kMaxDepth) {
        removeTree(copy);
        const std::string detail = "more than " + std::to_string(kMaxDepth) + " archives inside one another.";
        showError((fitToColumns(name, 40, "...") + " is not opened: it would make").c_str(), detail.c_str());
        return;
    }
    const std::string outermost = outer.nested ? outer.outermostPath : outer.path;
    OpenArchive& inner = openInside(copy, outer.shownPath + " > " + name);
    inner.outermostPath = outermost;
    inner.namesIn = outer.namesIn;
    std::vector<std::string> messages;
    int found;
    {
        HeldMessages held;
        found = readArchive(inner.catalogue, inner.path.c_str(), inner.namesIn);
        messages = held.texts();
    }
    if (found)
        view().drawScreen();
    else
        leaveNested();
    for (const std::string& text : messages) showError(text.c_str());
}

bool Session::leaveNested() {
    if (depth() <= 1) return false;
    closeTop();
    // The terminal may have changed its size meanwhile.
    view().fitWidth();
    view().layOut();
    view().drawScreen();
    return true;
}

void Session::closeTop() {
    if (levels_.empty()) return;
    const std::unique_ptr<OpenArchive> top = std::move(levels_.back());
    levels_.pop_back();
    if (top->nested) removeTree(top->path);
}

// Memory may have run out on the way here: the screen is put back only on
// an ordinary end, since drawing needs memory; the rest needs none.
Session::~Session() {
    if (screenStarted_) {
        if (std::uncaught_exceptions() == 0) {
            mouseHide();
            textAttr(settings.startAttr);
            {
                WholeWidth whole;
                setWindow(1, 1, screenCols(), screenRows());
                clearWindow();
            }
            showCursor();
            terminal.present();
        }
        stopTerminal();
    }
    levels_.clear();
    if (!workDirMade_) return;
    if (!run.paths.startDir.empty()) changeDir(run.paths.startDir.c_str());
    removeWorkDir();
    workDirForSignals[0] = '\0';
}
