#pragma once
// Where a rewritten archive's new file is made: the directory of the file
// itself and its name there. A link to the archive stays a link, and the
// archive it points to is the one rewritten.
#include <sys/stat.h>

#include <functional>
#include <string>

#include "platform/filehandle.h"
#include "workfile.h"

struct ArchivePlace {
    FileHandle dir;
    std::string base;
};

// An archive that exists: false with errno.
bool locateArchive(const std::string& archive, ArchivePlace& out);
// One that is to be made: the directory its path names, and its last
// component. False with errno.
bool locateNewArchive(const std::string& archive, ArchivePlace& out);

// The new archive, made as a file beside the old one (`old` its stat; null
// for an archive not there before), its bytes written by `write` (0, or -1
// with errno), synced and put in the old one's place or under its name.
// The new file has the old one's owner and mode from the start, so that it
// never exists with other permissions, even for the moment of the rename;
// a new archive gets 0666 less the umask. 0, or -1 with `why` and nothing
// of the new file left.
int writeReplacement(const ArchivePlace& place, const struct stat* old, const std::function<int(int fd)>& write,
                     std::string& why);

// A file nobody may write is neither rewritten nor removed, though its
// directory would allow both.
bool isReadOnlyArchive(int archiveFd, const ArchivePlace& place);
