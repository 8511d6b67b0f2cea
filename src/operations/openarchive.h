#pragma once
// One archive open in the browser: the one the command line named, or an
// archive among its members opened inside it, which is a copy extracted
// into the work directory and only read.
#include <cstdint>
#include <optional>
#include <string>

#include "catalogue/entries.h"
#include "listscreen/listview.h"
#include "operations/archiver.h"

// What an archive's file was: another program that replaced, cut or grew
// it made it another archive than the list read from it.
struct FileStamp {
    uint64_t device = 0, inode = 0;
    int64_t size = 0, modifiedNs = 0;
    bool operator==(const FileStamp&) const = default;
};
// None when there is no file at `path` (or it cannot be looked at).
std::optional<FileStamp> fileStamp(const std::string& path);

struct OpenArchive {
    explicit OpenArchive(RunContext& runContext) : run(runContext) { view.show(catalogue); }
    OpenArchive(const OpenArchive&) = delete;
    OpenArchive& operator=(const OpenArchive&) = delete;

    // The run it is open in (the session's): its paths and the archiver chosen.
    RunContext& run;
    Catalogue catalogue;
    // The list screen of this archive: it shows `catalogue`, and keeps its
    // highlight, page and order while an archive opened inside is on top.
    ListView view;
    std::string path;       // absolute: what the archiver and the reader get
    std::string shownPath;  // as the user knows it: argument 1 as typed, "OUTER.LZH > INNER.LZH" inside
    // A member's copy: nothing is written to it (Delete and Add say so),
    // and Extract offers the directory of `outermostPath`, the command
    // line's archive, rather than the work directory the copy is in.
    bool nested = false;
    std::string outermostPath;
    // --names: the encoding its names are read in; none: chosen from them.
    std::optional<TextEncoding> namesIn;
    // Set when the archive, read again after a change, yields nothing: the
    // browse loop ends as after Esc, since there is nothing left to browse.
    bool gone = false;
    // The file as it was when the list was read from it; none for a list
    // read otherwise (a nested copy, which only the browser writes).
    std::optional<FileStamp> readStamp;
};

// Delete and Add on a nested archive: false, after a message box saying it
// is only read, when `archive` is one.
bool writable(const OpenArchive& archive, const char* refusedWhat);
// The highlighted member; null for an empty list and for a row that holds
// no member (a directory of the directory view).
ArchiveEntry* currentEntry(OpenArchive& archive);
