#include "operations/memberargs.h"

#include <cerrno>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "catalogue/entries.h"
#include "platform/textcodec.h"
#include "catalogue/memberlist.h"
#include "catalogue/memberpath.h"
#include "dialogs/boxes.h"
#include "listscreen/listview.h"
#include "operations/archiver.h"
#include "platform/asciicase.h"
#include "platform/host.h"

namespace {

std::string_view leafOf(std::string_view path) {
    const size_t sep = path.rfind('\\');
    return sep == std::string_view::npos ? path : path.substr(sep + 1);
}

// How many members another archiver could take for each key: DOS archivers
// match without regard to case, and a path without a directory may match
// that name in any directory.
struct NameCounts {
    std::unordered_map<std::string, int> paths, leaves;
};

NameCounts countNames(const Catalogue& catalogue) {
    NameCounts counts;
    for (const ArchiveEntry& entry : catalogue) {
        const std::string path = asciiUpper(memberPath(&entry));
        ++counts.leaves[std::string(leafOf(path))];
        ++counts.paths[path];
    }
    return counts;
}

bool namesOnlyItself(const std::string& path, const NameCounts& counts) {
    const std::string key = asciiUpper(path);
    if (key.find('\\') == std::string::npos) return counts.leaves.at(key) == 1;
    return counts.paths.at(key) == 1;
}

void refuse(const RunContext& run, const std::string& path) {
    constexpr int kShownMax = 32;  // the message box holds 70 columns
    const std::string text = fitToColumns(path, kShownMax, "...") + " cannot be named exactly to " + run.archiver.archiverProgram;
    showError(fitToColumns(text, 70).c_str());
}

// The first member whose `pathOf` another archiver cannot take exactly.
template <typename PathOf>
const ArchiveEntry* firstRefused(const Catalogue& catalogue, const EntryRefs& members, PathOf pathOf) {
    const NameCounts counts = countNames(catalogue);
    for (const ArchiveEntry* entry : members) {
        const std::string path = pathOf(entry);
        if (!passesExactly(path) || !namesOnlyItself(path, counts)) return entry;
    }
    return nullptr;
}

// The list's text in pieces of about a MiB, each handed to `put` (false to
// stop): a list of a million members is some 40 MB the browser need not
// hold beside its catalogue, and a piece is still one write for thousands
// of names.
template <typename Put>
bool forEachListPiece(const RunContext& run, const EntryRefs& members, Put put) {
    constexpr size_t kPiece = size_t(1) << 20;
    std::string piece;
    piece.reserve(kPiece + 4096);
    const bool ours = archiverTakesMemberList(run);
    if (ours) piece = kMemberListMagic;
    for (const ArchiveEntry* entry : members) {
        if (ours) piece += memberListLine(entry->position, joinMemberPath(entry->dirPath, entry->name));
        else piece.append(memberPath(entry)).push_back(' ');
        if (piece.size() >= kPiece) {
            if (!put(piece)) return false;
            piece.clear();
        }
    }
    return piece.empty() || put(piece);
}

}  // namespace

bool archiverTakesMemberList(const RunContext& run) { return run.archiver.takesMemberList; }

EntryRefs markedEntries(const Catalogue& catalogue) {
    EntryRefs marked;
    // Counted first: grown by doubling, the list of a million marks would
    // hold twice its size for a moment, and more than it needs after.
    marked.reserve(size_t(countMarked(catalogue)));
    for (const ArchiveEntry& entry : catalogue)
        if (isMarked(&entry)) marked.push_back(&entry);
    return marked;
}

EntryRefs markedShownEntries(const ListView& view) {
    const std::vector<int32_t> shown = view.markedShown();
    EntryRefs marked;
    marked.reserve(shown.size());
    for (int32_t index : shown) marked.push_back(&view.shown()[index]);
    return marked;
}

bool passesExactly(const std::string& path) {
    if (path.empty() || std::string_view("-@/").find(path.front()) != std::string_view::npos) return false;
    if (path.back() == '\\') return false;
    for (char ch : path) {
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c >= 0x7F || c == '"' || c == '*' || c == '?' || c == '/') return false;
    }
    for (size_t start = 0; start <= path.size();) {
        const size_t end = std::min(path.find('\\', start), path.size());
        const std::string_view part = std::string_view(path).substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

// False, after the message box, when a member cannot be named to the
// archiver exactly.
static bool namesPass(const RunContext& run, const Catalogue& catalogue, const EntryRefs& members) {
    if (archiverTakesMemberList(run)) {
        // A member with neither name nor directory has no path to check it by.
        for (const ArchiveEntry* entry : members)
            if (!entry->name[0] && !entry->dirPath[0]) {
                refuse(run, "A member without a name");
                return false;
            }
        return true;
    }
    if (const ArchiveEntry* refused = firstRefused(catalogue, members, memberPath)) {
        refuse(run, memberPathText(catalogue, refused));
        return false;
    }
    return true;
}

bool nameMembers(RunContext& run, const Catalogue& catalogue, const EntryRefs& members, std::string& fileArg) {
    if (members.empty() || !namesPass(run, catalogue, members)) return false;
    if (writeListFile(run, members) == -1) {
        // A full or read-only work directory: without the box the dialog
        // would just close, as if the operation had run.
        const std::string why = std::strerror(errno);
        showError("The list of members could not be written.", fitToColumns(why, 70).c_str());
        return false;
    }
    fileArg = "@" + run.archiver.listFilePath;
    return true;
}

bool nameMember(RunContext& run, const Catalogue& catalogue, const ArchiveEntry* entry, std::string& fileArg) {
    if (archiverTakesMemberList(run)) return nameMembers(run, catalogue, {entry}, fileArg);
    if (!namesPass(run, catalogue, {entry})) return false;
    fileArg = memberPath(entry);
    return true;
}

int writeListFile(RunContext& run, const EntryRefs& members) {
    enterHomeDir(run.paths);
    setListFilePath(run);
    const int handle = createFile(run.archiver.listFilePath.c_str());
    if (handle < 0) return -1;
    errno = 0;
    const bool whole = forEachListPiece(run, members, [handle](const std::string& piece) {
        return writeBytes(handle, piece.data(), int64_t(piece.size())) == int64_t(piece.size());
    });
    const int error = errno ? errno : ENOSPC;  // a write of nothing: the disk is full
    closeFile(handle);
    if (whole) return handle;
    // A cut list would name fewer members than were chosen.
    deleteFile(run.archiver.listFilePath.c_str());
    errno = error;
    return -1;
}

int writeListFile(RunContext& run, const Catalogue& catalogue) { return writeListFile(run, markedEntries(catalogue)); }

bool bareNamesPass(const RunContext& run, const Catalogue& catalogue, const EntryRefs& members) {
    const ArchiveEntry* refused =
        firstRefused(catalogue, members, [](const ArchiveEntry* e) { return std::string(e->name); });
    if (refused) refuse(run, catalogueText(catalogue, refused->name));
    return refused == nullptr;
}

std::string allMembersArg(const RunContext& run) { return archiverTakesMemberList(run) ? std::string() : std::string("*.*"); }

void endOptions(const RunContext& run, std::vector<std::string>& argv) {
    if (archiverTakesMemberList(run)) argv.push_back("--");
}
