#pragma once
// Extract: the target-directory dialog, the arguments box and the runs.
#include <string>
#include <vector>

struct RunContext;
struct RunPaths;

// Edits the archiver's command text in the arguments box; Esc leaves it as it was.
void askArguments(std::string& text);
// Argument 7 names an archiver whose name holds "LHARC": one run per member.
bool perMemberMode(const RunContext& run);
// The directory preset in the dialog: the archive's directory.
std::string extractPreset(const std::string& archivePath);
// A text that starts with "~" or "~/" names the home directory there.
std::string withHome(const std::string& typed);
// The directory the archiver gets for the dialog's text: relative to where
// the program was started, the start directory itself when empty; "~" and
// "~/..." in the home directory.
std::string extractTarget(const RunPaths& paths, const std::string& typed);
// The command text split at its blanks into words.
std::vector<std::string> commandWords(const std::string& text);
