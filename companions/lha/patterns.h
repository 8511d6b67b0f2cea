#pragma once
// Which members a FILE argument names: DOS wildcards, case-blind, on paths
// joined with '\'.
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

// The keys under which matchMember compares a pattern without '*' or '?'
// (and without a final '.'): the path or the bare name, ASCII letters
// upper-cased. Lets a long list of plain names be looked up, not scanned.
bool needsScan(std::string_view pattern);
std::string upperAscii(std::string_view text);
std::string memberMatchPath(std::string_view dirPath, std::string_view name);

// Appends the paths of a list file: separated by blanks or line ends, a path
// holding a blank between double quotes. -1 when the file cannot be read.
int readListFile(const char* path, std::vector<std::string>& out);
