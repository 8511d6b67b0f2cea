#pragma once
// Whether a DOS pattern names a member of the catalogue: marking by pattern
// and the list's filter ask alike.
#include <string_view>

#include "platform/textcodec.h"

struct ArchiveEntry;

// `pattern` normalized (normalizePattern), on the member's path; a path
// outside ASCII is read as text in `encoding`, so that '?' stands for one
// character of it.
bool entryMatches(const ArchiveEntry& entry, std::string_view pattern, TextEncoding encoding);
