#pragma once
// View and Run: the highlighted member extracted into the work directory,
// shown with the viewer or started, and deleted again.
#include <string>
#include <vector>

constexpr const char* kSetAsideName = "qz$$$";
constexpr const char* kViewerName = "kopran";

// A member name that can be used as a file name in the work directory.
bool isBareName(const char* name);
// Run starts only programs and batch files: the text from the first dot is
// ".EXE", ".COM" or ".BAT", in capitals.
bool isRunnable(const char* name);
// The viewer's argument vector: its path, the member's name, then arguments
// 2 to 6 up to the first one missing or empty.
std::vector<std::string> viewerVector(const std::string& viewerPath, const char* name);
// The member as one word for the shell, started from the current directory.
std::string shellWord(const char* name);
