#pragma once

// Prints the catalogue's rows to standard output, one a line, every byte as
// its CP437 glyph in UTF-8 and trailing blanks removed. Returns the exit
// status: 0 when the archive listed, 1 when it yielded nothing.
int listArchive(const char* path, bool crc);
