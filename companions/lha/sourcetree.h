#pragma once
// The files a, u, f and m put in: the FILE arguments found below the base
// directory, each directory walked in sorted order (so that the same tree
// always gives the same archive), and the member path each gets.
#include <sys/stat.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "filestamp.h"
#include "platform/textcodec.h"

enum class SourceKind { File, Directory, Link };

struct SourceFile {
    SourceKind kind;
    std::string hostPath;  // where it is opened: relative to the current directory, or absolute
    // The member path as lines show it and members are matched by: the
    // components in UTF-8 (the file system's bytes for raw names) joined by '\'.
    std::string text;
    // The stored bytes: the directories above, each followed by 0xFF (which
    // no stored directory name holds), and the name (empty for a directory
    // member, "name|target" for a link).
    std::string directories;
    std::string name;
    FileStamp info;  // lstat at the walk
};

// The stored directories one by one.
std::vector<std::string> directoriesOf(const SourceFile& file);

struct SourceOptions {
    std::string base;                      // "" or a directory ending in '/'
    std::optional<TextEncoding> encoding;  // of the stored names; none: the bytes as they are
    bool links = false;                    // /l
    bool hasArchive = false;               // the archive's file, never added to itself
    dev_t archiveDevice = 0;
    ino_t archiveInode = 0;
    // The words are members' own paths: each names one file, whatever * or
    // ? it holds.
    bool literalWords = false;
};

struct SourceWalk {
    // In the order found; each member path once. A deque: a million files
    // grow it by blocks, never copied to a twice as large array.
    std::deque<SourceFile> files;
    // Directories walked, each after those above it: m removes those left empty.
    std::vector<std::string> directories;
    size_t failed = 0;  // arguments or names refused, or unreadable
};

// Walks each word (a path, or, unless the words are literal, a pattern of *
// and ? when no file has that name); refusals and skips are said on lha.out, one line each.
void collectSources(const std::vector<std::string>& words, const SourceOptions& options, SourceWalk& out);
