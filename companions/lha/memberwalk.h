#pragma once
// The archive's members, found by the catalogue's header walk, which also
// gives their Unix permissions and links. liblhasa only decodes the data,
// from the position we found: that reaches members its own reader would not
// find (self-extractors with a long stub, members after an empty stored
// directory).
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/lzhheader.h"
#include "filehandle.h"

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

struct ArchiveWalk {
    FileHandle fd;
    std::unique_ptr<FILE, FileCloser> file;  // buffered reads for the decoder
    uint64_t fileLength = 0;
    int64_t firstHeader = -1;
    std::vector<MemberHeader> members;
    bool damaged = false;       // the walk stopped at a header it could not read
    uint64_t endPosition = 0;   // where the walk stopped: the end mark, or the damage
};

// 0, or -1 with `error` set when the file cannot be opened or holds no
// archive, kNotRegularFile for a FIFO, device or directory (refused without
// waiting on it). A damaged header later on is not an error here: `damaged`
// says so and `members` holds those before it.
constexpr int kNotRegularFile = -2;
int openArchive(const char* path, ArchiveWalk& walk, std::string& error);
// Closes the archive before the walk goes, which does it too.
void closeArchive(ArchiveWalk& walk);

// The buffered archive, placed at `position`; null when it cannot be.
FILE* archiveAt(ArchiveWalk& walk, uint64_t position);

// The member's path as the browser names it: dirPath '\' name.
std::string memberPathOf(const MemberHeader& member);
