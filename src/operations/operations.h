#pragma once
// The archive operations the browse loop starts.
#include <cstdint>

enum class ViewRunMode { View, Run };

// scope: 'M' marked, 'H' highlighted, 'A' all.
void extractFiles(uint8_t scope);
void deleteFiles();
// Ins: the "Add files:" box and the archiver's a (operations/addition.h).
void addFiles();
void viewOrRun(ViewRunMode mode);
void printList();

// Set by deleteFiles when the archive re-read yields nothing: the browse
// loop ends as after Esc, since there is nothing left to browse.
extern bool archiveGone;
