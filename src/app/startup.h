#pragma once
// The command line: positional arguments 1 to 7, and --help, --version,
// --list [--crc] ARCHIVE.

// Returns the exit status: 0 after Esc, 1 when the archive could not be
// opened or yielded nothing, 2 for a usage error.
int runBrowser(int argc, char** argv);
// Memory ran out under runBrowser (a std::bad_alloc reached main): the
// terminal is restored, the work directory removed and the reason said on
// standard error. Returns the exit status, 1.
int endForWantOfMemory();
