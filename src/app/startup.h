#pragma once
// The command line: positional arguments 1 to 7, and --help, --version,
// --list [--crc] ARCHIVE.
#include <functional>

// Returns the exit status: 0 after Esc, 1 when the archive could not be
// opened or yielded nothing, 2 for a usage error.
int runBrowser(int argc, char** argv);
// Memory ran out under runBrowser (a std::bad_alloc reached main): the
// terminal is restored, the work directory removed and the reason said on
// standard error. Returns the exit status, 1.
int endForWantOfMemory();
// `run`'s status, or 1 when it throws: running out of memory ends as
// endForWantOfMemory says; any other exception is caught here, so that the
// session's end, on the way, puts the terminal back and removes the work
// directory (an exception nothing catches would end the program where it
// was thrown), and it is said on standard error.
int endingCleanly(const std::function<int()>& run);
