#pragma once
// The archive's members, found by the catalogue's header walk, and
// liblhasa's reading of any one header (Unix permissions, links). Starting
// liblhasa at the header we found, and its decoder at the data we found,
// reaches members it would not find by itself (self-extractors with a long
// stub, members after an empty stored directory).
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "catalogue/lzhheader.h"

struct _LHAReader;
struct _LHAInputStream;
struct _LHAFileHeader;

struct ArchiveWalk {
    int fd = -1;
    FILE* file = nullptr;  // buffered reads for the decoder
    uint64_t fileLength = 0;
    int64_t firstHeader = -1;
    std::vector<MemberHeader> members;
    bool damaged = false;       // the walk stopped at a header it could not read
    uint64_t endPosition = 0;   // where the walk stopped: the end mark, or the damage
};

// 0, or -1 with `error` set when the file cannot be opened or holds no
// archive. A damaged header later on is not an error here: `damaged` says so
// and `members` holds those before it.
int openArchive(const char* path, ArchiveWalk& walk, std::string& error);
void closeArchive(ArchiveWalk& walk);

struct MemberReader {
    _LHAInputStream* stream = nullptr;
    _LHAReader* reader = nullptr;
    _LHAFileHeader* header = nullptr;
    FILE* file = nullptr;
};

// 0 with `reader.header` as liblhasa reads the member's header, -1 when it
// cannot. closeMember in both cases.
int openMember(ArchiveWalk& walk, const MemberHeader& member, MemberReader& reader);
void closeMember(MemberReader& reader);

// The buffered archive, placed at `position`; null when it cannot be.
FILE* archiveAt(ArchiveWalk& walk, uint64_t position);

// The member's path as the browser names it: dirPath '\' name.
std::string memberPathOf(const MemberHeader& member);
