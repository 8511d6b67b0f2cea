#pragma once
// Which members a FILE argument names: DOS wildcards, case-blind, on paths
// joined with '\' (the matcher the browser shares), looked up fast for
// plain names, and read from list files.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/memberpattern.h"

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
