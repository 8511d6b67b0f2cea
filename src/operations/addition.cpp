#include "operations/addition.h"

#include <glob.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "catalogue/entries.h"
#include "dialogs/boxes.h"
#include "dialogs/lineeditor.h"
#include "listscreen/listscreen.h"
#include "mouse/mouse.h"
#include "mouse/screens.h"
#include "operations/archiver.h"
#include "operations/deletion.h"
#include "operations/memberargs.h"
#include "platform/host.h"
#include "operations/openarchive.h"
#include "operations/operations.h"
#include "platform/asciicase.h"
#include "platform/console.h"
#include "platform/keyboard.h"

namespace {

constexpr int kFieldWidth = 60;

// The words typed: blanks between them, a word holding blanks between
// double quotes.
std::vector<std::string> typedWords(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    bool quoted = false, inWord = false;
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (c == ' ' && !quoted) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

std::string homeOf(const std::string& user) {
    if (user.empty()) return userHome();
    const passwd* them = getpwnam(user.c_str());
    return them && them->pw_dir ? them->pw_dir : "";
}

// "~" and "~user" at the start of a word, as a shell would.
std::string expandTilde(const std::string& word) {
    if (word.empty() || word[0] != '~') return word;
    const size_t slash = word.find('/');
    const std::string home = homeOf(word.substr(1, slash == std::string::npos ? std::string::npos : slash - 1));
    if (home.empty()) return word;
    return slash == std::string::npos ? home : home + word.substr(slash);
}

// The member path a file of the start directory gets: relative to it, or
// absolute without the leading '/', with '\' between the components.
std::string memberPathOfFile(const std::string& path, const std::string& start) {
    std::string relative = path.starts_with(start) ? path.substr(start.size()) : path;
    while (relative.starts_with("/")) relative.erase(0, 1);
    while (relative.starts_with("./")) relative.erase(0, 2);
    while (!relative.empty() && relative.back() == '/') relative.pop_back();
    for (char& c : relative)
        if (c == '/') c = '\\';
    return relative;
}

struct Named {
    std::string path;  // the member path
    bool directory;
};

// What the words name, their patterns expanded as LHA will.
std::vector<Named> namedPaths(const std::vector<std::string>& words, const std::string& start) {
    std::vector<Named> out;
    for (const std::string& word : words) {
        const std::string full = word[0] == '/' ? word : start + word;
        glob_t found{};
        if (glob(full.c_str(), GLOB_NOESCAPE | GLOB_NOCHECK, nullptr, &found) == 0)
            for (size_t i = 0; i < found.gl_pathc; ++i) {
                struct stat info;
                const bool dir = stat(found.gl_pathv[i], &info) == 0 && S_ISDIR(info.st_mode);
                out.push_back({memberPathOfFile(found.gl_pathv[i], start), dir});
            }
        globfree(&found);
    }
    return out;
}

bool sameFolded(std::string_view a, std::string_view b) { return a.size() == b.size() && asciiUpper(a) == asciiUpper(b); }

bool fileExists(const std::string& start, const std::string& member) {
    std::string path = start + member;
    for (char& c : path)
        if (c == '\\') c = '/';
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// The members the run replaces: those of a path named, or below a directory
// named where the file is there.
EntryRefs replacedEntries(const Catalogue& catalogue, const std::vector<Named>& named, const std::string& start) {
    EntryRefs replaced;
    for (const ArchiveEntry& entry : catalogue) {
        const std::string path = memberPathText(catalogue, &entry);
        for (const Named& n : named) {
            const bool same = sameFolded(path, n.path);
            const bool below = n.directory && (n.path.empty() || (path.size() > n.path.size() &&
                                                                   sameFolded(path.substr(0, n.path.size()), n.path) &&
                                                                   path[n.path.size()] == '\\'));
            if (same || (below && fileExists(start, path))) {
                replaced.push_back(&entry);
                break;
            }
        }
    }
    return replaced;
}

// The line editor in a box; false after Esc.
bool askFiles() {
    dialogs.pathBuf.clear();
    Box dialog = deleteConfirmBox();
    openBox(dialog);
    gotoXY(3, 1);
    putText("Add files:");
    mouseShow();
    setWindow(dialog.left + 1, dialog.top + 1, dialog.right - 1, dialog.bottom - 1);
    gotoXY(3, 2);
    const uint8_t key = editLine(dialogs.pathBuf, kFieldWidth, MouseScreen::DeleteConfirm, "\r\x1b");
    hideCursor();
    setWindow(1, 1, kScreenCols, screenRows());
    closeBox(dialog);
    return key != Key::Esc;
}

// The first member that was not there before, or that the run replaced.
void highlightFirstAdded(ListView& view, const std::unordered_set<std::string>& before,
                         const std::unordered_set<std::string>& replaced) {
    const Catalogue& catalogue = view.shown();
    for (const ArchiveEntry& entry : catalogue) {
        const std::string path = memberPathText(catalogue, &entry);
        if (!before.count(path) || replaced.count(path)) {
            view.highlight(std::max(view.rowOf(catalogue.indexOf(&entry)), int32_t{0}));
            return;
        }
    }
}

}  // namespace

void addFiles(OpenArchive& archive) {
    if (!writable(archive, "nothing can be added to it.")) return;
    const Catalogue& catalogue = archive.catalogue;
    if (!askFiles()) return;
    if (changedSinceRead(archive)) {
        readChangedArchive(archive);
        return;
    }
    std::vector<std::string> words = typedWords(dialogs.pathBuf);
    if (words.empty()) return;
    for (std::string& word : words) word = expandTilde(word);
    RunContext& run = archive.run;
    const std::string start = run.paths.startDirWithSlash();
    chooseArchiver(run, catalogue.nameEncoding());
    std::unordered_set<std::string> before, replacedPaths;
    for (const ArchiveEntry& entry : catalogue) before.insert(memberPathText(catalogue, &entry));
    const EntryRefs replaced = replacedEntries(catalogue, namedPaths(words, start), start);
    for (const ArchiveEntry* entry : replaced) replacedPaths.insert(memberPathText(catalogue, entry));
    std::vector<std::string> argv{run.archiver.archiverProgram, "a"};
    endOptions(run, argv);
    argv.push_back(archive.path);
    argv.push_back(start);
    argv.insert(argv.end(), words.begin(), words.end());
    if (!replaced.empty() && archiverTakesMemberList(run)) {
        std::string fileArg;
        if (!nameMembers(run, catalogue, replaced, fileArg)) return;
        argv.push_back(fileArg);
    }
    const bool there = archiveThere(archive);
    runFrame(run, [&] { runArchiver(run, argv); });
    readArchiveAgain(archive, there);
    if (!archive.gone) highlightFirstAdded(archive.view, before, replacedPaths);
}
