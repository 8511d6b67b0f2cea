#pragma once
// View and Run: the highlighted member extracted into the work directory,
// shown with the viewer or started, and deleted again.
#include <string>
#include <vector>

struct RunPaths;

constexpr const char* kSetAsideName = "qz$$$";
constexpr const char* kViewerName = "kopran";

// A member name that can be used as a file name in the work directory.
bool isBareName(const char* name);
// Run starts only programs and batch files: the text from the first dot is
// ".EXE", ".COM" or ".BAT", in capitals.
bool isRunnable(const char* name);
// The viewer's argument vector: its path, the member's name, then arguments
// 2 to 6 up to the first one missing or empty.
std::vector<std::string> viewerVector(const RunPaths& paths, const std::string& viewerPath, const char* name);
// The first line of a child's output that says what went wrong, without the
// names before its last ": "; progress lines ("Melting ...") and LHA's
// summary ("LHA: 3 files written to DIR") are passed over.
std::string firstErrorLine(const std::string& output);
// A DOS program is run in DOSBox with the work directory as drive C.
constexpr const char* kDosboxName = "dosbox";
// A name DOSBox's command line takes as one file: 8.3 characters that DOS
// allows in names, in capitals, nothing its shell reads as an operator.
bool isDosName(const char* name);
// DOSBox's argument vector, run in the work directory: drive C mounted on
// it, the member called, and DOSBox left when it ends.
std::vector<std::string> dosboxVector(const char* name);
// DOSBox's temporary directory (its TMPDIR) among the browser's own files,
// while it runs.
constexpr const char* kDosTempName = "qz$tmp";
// Why DOSBox failed, from what it printed and its exit status; "" when it
// ran.
std::string dosboxFailure(const std::string& output, int status);
