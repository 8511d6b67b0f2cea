#pragma once
// Which members a FILE argument names: DOS wildcards, case-blind, on paths
// joined with '\'.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A FILE argument as typed or listed: '/' becomes '\', a leading ".\" and a
// trailing separator go.
std::string normalizePattern(std::string_view pattern);

// `pattern` normalized. Without a '\' it is matched against the bare name
// (the last directory component for a directory entry), else against the
// whole path. "*.*" matches names without a dot too, as on DOS.
bool matchMember(std::string_view pattern, std::string_view dirPath, std::string_view name);
// The same on the member's path (joinMemberPath) already joined.
bool matchPath(std::string_view pattern, std::string_view path);

// The part of a path after its last '\': what a pattern without one is
// matched against.
std::string_view bareName(std::string_view path);

// A pattern without '*' or '?' (and without a final '.') matches exactly
// the paths, or bare names, equal to it with ASCII letters compared
// case-blind: a long list of plain names is looked up, not scanned.
bool needsScan(std::string_view pattern);
struct CaseBlindHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const;
};
struct CaseBlindEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};

// Appends the paths of a list file: separated by blanks or line ends, a path
// holding a blank between double quotes. -1 when the file cannot be read.
int readListFile(const char* path, std::vector<std::string>& out);
