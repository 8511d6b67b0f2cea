#pragma once
// The browser's run from the work directory's making to its removal: what
// start-up fixed for the screen, and the archives open one inside another,
// the command line's at the bottom and the one shown on top. Its end puts
// the screen, the terminal and the current directory back and removes the
// work directory, whichever way the run ends.
#include <memory>
#include <string>
#include <vector>

#include "app/settings.h"
#include "listscreen/listscreen.h"
#include "operations/archiver.h"
#include "operations/openarchive.h"

class Session {
public:
    Session() = default;
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Settings settings{};
    // The command line, the directories and the archiver chosen, which every
    // open archive hands to the operations on it.
    RunContext run;

    // Makes the work directory (run.paths.homeDir), which a signal that ends
    // the program from then on removes; false when it could not.
    bool makeWorkDir();
    // Takes the terminal over; false, with the reason, when it cannot.
    bool startScreen(std::string& why);

    // The command line's archive, the first one open (the caller shows it).
    OpenArchive& open(std::string path, std::string shownPath);
    // A copy of a member of the archive on top, opened over it and shown
    // from its first entry; the list view of the one below stays as it is,
    // to come back to.
    OpenArchive& openInside(std::string path, std::string shownPath);
    // Back to the archive below, shown as it was left; its copy in the work
    // directory goes with a nested one.
    void closeTop();
    OpenArchive& archive() { return *levels_.back(); }
    // The list screen on show: the view of the archive on top.
    ListView& view() { return archive().view; }
    // How many archives are open: 1 for the command line's alone.
    int depth() const { return static_cast<int>(levels_.size()); }

    // Enter on the list: the highlighted member opened inside the archive on
    // top when its content is an LZH archive, the path line "OUTER.LZH >
    // INNER.LZH"; any other member viewed. An archive holding itself, or
    // one like it, stops at kMaxDepth archives open, with a message.
    void enterMember();
    // Esc on the list inside a nested archive: back to the one it is in, on
    // the member it came from, drawn; false on the command line's archive.
    bool leaveNested();
    static constexpr int kMaxDepth = 16;

private:
    std::vector<std::unique_ptr<OpenArchive>> levels_;
    bool workDirMade_ = false;
    bool screenStarted_ = false;
};

// The work directory and everything in it removed: for the end of the run
// and for a signal that ends it (it allocates nothing).
void removeWorkDir();
