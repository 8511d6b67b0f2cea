#pragma once
// The details of one member (F3): what its header says beyond the list's
// row, read again from the archive at the entry's offset (the catalogue
// keeps 48 bytes a member), in a box that any key or a click closes.
#include <string>
#include <vector>

#include "catalogue/entries.h"
#include "catalogue/lzhheader.h"
#include "platform/textcodec.h"

// One line of the box: a label and its text; a text wider than the box
// goes on in lines of an empty label.
struct DetailLine {
    std::string label;
    std::string text;  // UTF-8
};

// The box's lines for `member`, its names and comment read in `encoding`.
std::vector<DetailLine> memberDetails(const MemberHeader& member, TextEncoding encoding);

// Reads the header of `entry` again from `archivePath` and shows its
// details, the names read in `encoding`; a message instead when the header
// there is no longer the entry's (the archive changed or went away).
void showMemberDetails(const char* archivePath, const ArchiveEntry& entry, TextEncoding encoding);
