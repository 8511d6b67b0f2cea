#pragma once
// Delete: the confirmation box, the run and the re-read.
#include <cstdint>
#include <string>

// The confirmation text for `marked` marked members, cut to fit the box.
std::string deleteMessage(int32_t marked, const char* memberName, const char* archiveName);

struct OpenArchive;

// True when the archive's file is no longer as it was when the list was
// read from it (never for a list not read from a file of its own). Nothing
// may then act on the list shown, whose members may now be others.
bool changedSinceRead(const OpenArchive& archive);
// For such an archive: a message box says so (unless the file is gone,
// which the re-read says), and the archive is read again.
void readChangedArchive(OpenArchive& archive);
// The archive's file is there (whatever it holds now).
bool archiveThere(const OpenArchive& archive);
// The archive read again after a run that changed it, the highlight on its
// first entry; when it is gone or empty, its `gone` is set. `thereBefore`:
// the file was there when the run started, so that a file gone now was
// removed by the run.
void readArchiveAgain(OpenArchive& archive, bool thereBefore);
