/*
 * Matches a pattern against a member's full path, decoding it to UTF-8 only when it holds
 * non-ASCII bytes.
 */
#include "catalogue/entrypattern.h"

#include <string>

#include "catalogue/entries.h"
#include "catalogue/memberpattern.h"

bool entryMatches(const ArchiveEntry& entry, std::string_view pattern, TextEncoding encoding) {
    const std::string path = memberPath(&entry);
    if (!hasNonAscii(path)) return matchPath(pattern, path);
    return matchPath(pattern, decodeToUtf8(path, encoding), PatternText::Utf8);
}
