#pragma once
// The archive operations the browse loop starts.
// Each acts on the archive it is given, on its highlighted entry or marks.
#include <cstdint>
#include <string>

struct OpenArchive;

enum class ViewRunMode { View, Run };

// scope: 'M' marked, 'H' highlighted, 'A' all.
void extractFiles(OpenArchive& archive, uint8_t scope);
void deleteFiles(OpenArchive& archive);
// Ins: the "Add files:" box and the archiver's a (operations/addition.h).
void addFiles(OpenArchive& archive);
void viewOrRun(OpenArchive& archive, ViewRunMode mode);
// Enter: the highlighted member viewed as View does, unless its content is
// an LZH archive (the reader's test of where members start): then it is
// kept at `keepArchiveAs`, a path in the work directory, to be opened inside
// this one, and the result is true.
bool viewOrKeepArchive(OpenArchive& archive, const std::string& keepArchiveAs);
void printList(OpenArchive& archive);
