#pragma once
// The DOS LHA command line: a command letter, switches, the archive, an
// optional target directory and the members to act on.
#include <string>
#include <vector>

#include "catalogue/nameencoding.h"

enum class LhaVerb { Extract, ExtractPaths, Delete, List, ListVerbose, Test, Help, Add, Update, Freshen, Move };

// a, u, f and m write the archive.
bool writesMembers(LhaVerb verb);

// How a, u, f and m pack what they add.
struct AddSwitches {
    int method = 5;      // /o0 (stored), /o5, /o6, /o7
    int level = 2;       // /h0, /h1, /h2
    bool best = false;   // /z: the slower search for the smallest output
    bool owner = false;  // /u: uid, gid and their names
    bool links = false;  // /l: symbolic links as -lhd- members
};

// Exit statuses: every matched member done; some failed; usage error,
// unreadable archive or nothing matched.
constexpr int kStatusDone = 0;
constexpr int kStatusSomeFailed = 1;
constexpr int kStatusUsage = 2;

struct LhaCommand {
    LhaVerb verb;
    std::string archive;
    std::string target;                 // empty: the current directory; a, u, f, m: the base directory
    std::vector<std::string> patterns;   // FILE arguments, normalized
    std::vector<std::string> listWords;  // "@LISTFILE" arguments as typed, read once the archive is known
    bool selectsAll;                     // no FILE argument at all
    bool overwrite;                     // /m
    // --names or LZHBROWSE_NAMES: raw keeps the stored bytes as file names.
    bool rawNames = false;
    bool json = false;                  // --json: l and v list in JSON lines
    NamesSetting names{};
    // a, u, f, m: the FILE arguments as typed, host paths below the base
    // directory; `listWords` may add more, or name members to replace.
    std::vector<std::string> sources{};
    AddSwitches add{};
};

// 0 and `cmd` filled, or kStatusUsage after a message on lha.out.
int parseCommandLine(int argc, char** argv, LhaCommand& cmd);

// The whole program; returns the exit status. Uses and updates `lha`.
int lhaMain(int argc, char** argv);
