#include "operations/extract.h"

#include <climits>
#include <cstdio>
#include <optional>
#include <cstring>

#include "catalogue/entries.h"
#include "listscreen/listscreen.h"
#include "dialogs/boxes.h"
#include "dialogs/lineeditor.h"
#include "mouse/screens.h"
#include "mouse/mouse.h"
#include "operations/archiver.h"
#include "operations/deletion.h"
#include "platform/asciicase.h"
#include "operations/memberargs.h"
#include "operations/openarchive.h"
#include "operations/operations.h"
#include "platform/console.h"
#include "platform/host.h"
#include "platform/keyboard.h"

namespace {

constexpr int kDirFieldWidth = 60, kArgsFieldWidth = 29;
// The directory field holds a path as long as the host takes one.
constexpr size_t kPathCapacity = PATH_MAX - 1;

// Tab in the directory field: the name after the text's last '/' completed
// among the directories there, the directory a relative text names taken
// from where the program was started, as the target is.
std::optional<std::string> completeDirectory(const RunPaths& paths, const std::string& text) {
    if (text == "~") return std::string("/");
    const size_t slash = text.rfind('/');
    const std::string typedDir = slash == std::string::npos ? std::string() : text.substr(0, slash + 1);
    const std::string start = text.substr(typedDir.size());
    if (start.empty()) return std::nullopt;
    std::vector<std::string> names;
    for (std::string& name : subdirectories(extractTarget(paths, typedDir)))
        if (name.compare(0, start.size(), start) == 0) names.push_back(std::move(name));
    if (names.empty()) return std::nullopt;
    if (names.size() == 1) return names[0].substr(start.size()) + "/";
    size_t shared = names[0].size();
    for (const std::string& name : names) {
        size_t i = 0;
        while (i < shared && i < name.size() && name[i] == names[0][i]) ++i;
        shared = i;
    }
    return names[0].substr(start.size(), shared - start.size());
}

// The dialog's edit loop; returns the key that ended it (Enter or Esc).
uint8_t editTarget(const RunPaths& paths, const Box& dialog, std::string& target, std::string& extraArgs) {
    const LineField field{kDirFieldWidth, kPathCapacity, MouseScreen::ExtractDialog, "\r\x1b\t",
                          [&paths](const std::string& text) { return completeDirectory(paths, text); }};
    for (;;) {
        setWindow(dialog.left + 1, dialog.top + 1, dialog.right - 1, dialog.bottom - 1);
        gotoXY(3, 3);
        const uint8_t key = editField(target, field);
        hideCursor();
        mouseShow();
        setWindow(1, 1, kScreenCols, screenRows());
        if (key != Key::Tab) return key;
        askArguments(extraArgs);
    }
}

void appendSlash(std::string& path) {
    if (!path.empty() && path.back() != '/') path += '/';
}

std::vector<std::string> extractVector(const OpenArchive& archive, const std::vector<std::string>& words,
                                       const std::string& target, const std::string& fileArg) {
    std::vector<std::string> argv{archive.run.archiver.archiverProgram};
    argv.insert(argv.end(), words.begin(), words.end());
    endOptions(archive.run, argv);
    argv.push_back(archive.path);
    argv.push_back(target);
    argv.push_back(fileArg);
    return argv;
}

// The members an archiver run once per member gets, in list order: every
// member, or the marked ones shown; a directory entry has no name to give it.
EntryRefs perMemberEntries(const OpenArchive& archive, bool markedOnly) {
    EntryRefs members;
    if (markedOnly) {
        for (const ArchiveEntry* entry : markedShownEntries(archive.view))
            if (entry->name[0]) members.push_back(entry);
        return members;
    }
    for (const ArchiveEntry& entry : archive.catalogue)
        if (entry.name[0]) members.push_back(&entry);
    return members;
}

// One run per member, bare names, in list order.
void runPerMember(const OpenArchive& archive, const EntryRefs& members, const std::vector<std::string>& words,
                  const std::string& target) {
    for (const ArchiveEntry* entry : members)
        runArchiver(archive.run, extractVector(archive, words, target, entry->name));
}

}  // namespace

void askArguments(std::string& text) {
    // Esc leaves the command text as it was: emptied, the run would go out
    // with the archive where the command belongs.
    const std::string before = text;
    text.assign(1, 'e');  // not `= "e"`, which GCC 12 takes for an overlapping copy (-Wrestrict)
    Box box = argumentsBox();
    openBox(box);
    gotoXY(5, 1);
    putText("Enter Command Line Arguments");
    gotoXY(5, 3);
    mouseShow();
    const uint8_t key = editLine(text, kArgsFieldWidth, MouseScreen::None, "\r\x1b");
    closeBox(box);
    hideCursor();
    if (key == Key::Esc) text = before;
}

bool perMemberMode(const RunContext& run) {
    if (!archiverFromArgs(run.paths)) return false;
    return asciiUpper(run.archiver.archiverProgram).find("LHARC") != std::string::npos;
}

std::string extractPreset(const std::string& archivePath) {
    const size_t slash = archivePath.rfind('/');
    if (slash == std::string::npos) return std::string();
    return slash == 0 ? std::string("/") : archivePath.substr(0, slash);
}

std::string withHome(const std::string& typed) {
    if (typed != "~" && typed.compare(0, 2, "~/") != 0) return typed;
    const std::string home = userHome();
    return home.empty() ? typed : home + typed.substr(1);
}

std::string extractTarget(const RunPaths& paths, const std::string& typed) {
    const std::string start = paths.startDirWithSlash();
    const std::string path = withHome(typed);
    if (path.empty()) return start;
    if (path[0] == '/') return path;
    return start + path;
}

std::vector<std::string> commandWords(const std::string& text) {
    std::vector<std::string> words;
    size_t at = 0;
    while ((at = text.find_first_not_of(' ', at)) != std::string::npos) {
        const size_t end = text.find(' ', at);
        words.push_back(text.substr(at, end - at));
        at = end;
    }
    return words;
}

void extractFiles(OpenArchive& archive, uint8_t scope) {
    if (scope != 'M' && scope != 'H' && scope != 'A') return;
    // ".." and an empty list (a filter that matches nothing) hold no member
    // to extract: said before the directory is asked for.
    if (scope == 'H' && archive.view.current() < 0) {
        const FolderRow* row = archive.view.folderAt(archive.view.currentRow());
        if (!row || row->members.empty()) {
            showError("Highlight a member or a directory to extract it.");
            return;
        }
    }
    const Catalogue& catalogue = archive.catalogue;
    RunContext& run = archive.run;
    std::string extraArgs = "e";
    chooseArchiver(run, catalogue.nameEncoding());
    std::string typed = extractPreset(archive.nested ? archive.outermostPath : archive.path);
    Box dialog = extractDialogBox();
    openBox(dialog);
    gotoXY(15, 1);
    putText("Enter directory to extract files to.");
    mouseShow();
    const uint8_t key = editTarget(run.paths, dialog, typed, extraArgs);
    closeBox(dialog);
    appendSlash(typed);
    dialogs.pathBuf = typed;
    if (key == Key::Esc) return;
    if (changedSinceRead(archive)) {
        readChangedArchive(archive);
        return;
    }

    chooseArchiver(run, catalogue.nameEncoding());
    const bool perMember = perMemberMode(run);
    std::vector<std::string> words = commandWords(extraArgs);
    if (words.empty()) words = {"e"};  // never a run without its command
    const std::string target = extractTarget(run.paths, typed);
    std::string fileArg;
    const FolderRow* folder = scope == 'H' ? archive.view.folderAt(archive.view.currentRow()) : nullptr;
    if (folder) {
        // A directory's row stands for every member under it.
        EntryRefs members;
        for (int32_t index : folder->members)
            if (!perMember || catalogue[index].name[0]) members.push_back(&catalogue[index]);
        if (members.empty()) return;
        if (perMember) {
            if (!bareNamesPass(run, catalogue, members)) return;
            runFrame(run, [&] { runPerMember(archive, members, words, target); });
            return;
        }
        if (!nameMembers(run, catalogue, members, fileArg)) return;
    } else if (scope == 'H') {
        const ArchiveEntry* current = currentEntry(archive);
        if (!current || !nameMember(run, catalogue, current, fileArg)) return;
    } else if (perMember) {
        const EntryRefs members = perMemberEntries(archive, scope == 'M');
        if (!bareNamesPass(run, catalogue, members)) return;
        runFrame(run, [&] { runPerMember(archive, members, words, target); });
        return;
    } else if (scope == 'M') {
        // The marked members shown; with none, nothing runs, as without marks.
        if (!nameMembers(run, catalogue, markedShownEntries(archive.view), fileArg)) return;
    } else {
        fileArg = allMembersArg(run);
    }
    runFrame(run, [&] { runArchiver(run, extractVector(archive, words, target, fileArg)); });
}
