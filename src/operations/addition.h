#pragma once
// Add files: the paths typed in the "Add files:" box (relative to the start
// directory, ~ expanded, * and ? patterns left to the archiver) go to the
// archiver's a command, with the member list of the members they replace,
// so that a run on an archive changed since it was read adds nothing. The
// archive is read again, the highlight on the first member added.
void addFiles();
