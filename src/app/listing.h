#pragma once
#include <optional>

#include "platform/textcodec.h"

// Rows: the catalogue's rows, one a line, every byte as its CP437 glyph in
// UTF-8 and trailing blanks removed (WithCrc: the CRC column for the
// directory). Json: one JSON object a member, then one of the totals and
// the damage found (catalogue/memberjson.h).
enum class ListForm { Rows, RowsWithCrc, Json };

// Prints the archive's members to standard output as they are read, the
// names read in `namesIn` (--names) or, when none, in the encoding chosen
// from them.
// Returns the exit status: 0 when the archive listed whole, 1 when it
// yielded nothing or not all of it.
int listArchive(const char* path, ListForm form, std::optional<TextEncoding> namesIn);
