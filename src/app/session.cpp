#include "app/session.h"

#include <exception>
#include <utility>

#include "mouse/mouse.h"
#include "operations/runpaths.h"
#include "platform/console.h"
#include "platform/host.h"
#include "platform/terminal.h"

void removeWorkDir() {
    if (!runPaths.homeDir.empty()) removeTree(runPaths.homeDir);
}

bool Session::makeWorkDir() {
    runPaths.homeDir = ::makeWorkDir();
    workDirMade_ = !runPaths.homeDir.empty();
    return workDirMade_;
}

bool Session::startScreen(std::string& why) {
    screenStarted_ = startTerminal(why);
    return screenStarted_;
}

OpenArchive& Session::open(std::string path, std::string shownPath) {
    levels_.push_back(Level{std::make_unique<OpenArchive>(), ListView{}});
    OpenArchive& opened = archive();
    opened.path = std::move(path);
    opened.shownPath = std::move(shownPath);
    return opened;
}

OpenArchive& Session::openInside(std::string path, std::string shownPath) {
    const ListView below = listView;
    OpenArchive& opened = open(std::move(path), std::move(shownPath));
    opened.nested = true;
    levels_.back().below = below;
    listView.show(opened.catalogue);
    listView.reset();
    listView.setPathLine(opened.shownPath);
    listView.showLastColumn(below.showsCrc() ? LastColumn::Crc : LastColumn::Directory);
    return opened;
}

void Session::closeTop() {
    if (levels_.empty()) return;
    Level top = std::move(levels_.back());
    levels_.pop_back();
    if (top.archive->nested) removeTree(top.archive->path);
    listView = top.below;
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
    if (!runPaths.startDir.empty()) changeDir(runPaths.startDir.c_str());
    removeWorkDir();
}
