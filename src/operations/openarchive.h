#pragma once
// One archive open in the browser: the one the command line named, or an
// archive among its members opened inside it, which is a copy extracted
// into the work directory and only read.
#include <string>

#include "catalogue/entries.h"

struct OpenArchive {
    Catalogue catalogue;
    std::string path;       // absolute: what the archiver and the reader get
    std::string shownPath;  // as the user knows it: argument 1 as typed, "OUTER.LZH > INNER.LZH" inside
    bool nested = false;    // a member's copy: nothing is written to it
    // Set when the archive, read again after a change, yields nothing: the
    // browse loop ends as after Esc, since there is nothing left to browse.
    bool gone = false;
};

// The highlighted member; null for an empty list and for a row that holds
// no member (a directory of the directory view).
ArchiveEntry* currentEntry(OpenArchive& archive);
