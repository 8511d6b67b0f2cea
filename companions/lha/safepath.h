#pragma once
// Where a member may land below the target directory, and how its name may
// be shown: archive bytes never reach the terminal or the file system
// unchecked.
#include <string>
#include <string_view>
#include <vector>

#include "platform/shownname.h"

enum class PathVerdict {
    Ok,
    MadeRelative,  // a leading '/', '\' or drive letter was dropped
    Refused,       // a ".." component, a NUL byte, or a root with nothing below it
    NamesTarget,   // only "." and separators: the target directory itself
};

struct SafePath {
    std::vector<std::string> directories;  // below the target, each a plain name
    std::string leaf;                       // empty for a directory entry
};

// The components of a member path (separators '\' and '/'), "." and empty
// ones dropped. keepDirectories false: the bare name alone (extract with e).
PathVerdict safeMemberPath(std::string_view dirPath, std::string_view name, bool keepDirectories,
                           SafePath& out);
