#pragma once
// The archive operations the browse loop starts.
// Each acts on the archive it is given, on its highlighted entry or marks.
#include <cstdint>

struct OpenArchive;

enum class ViewRunMode { View, Run };

// scope: 'M' marked, 'H' highlighted, 'A' all.
void extractFiles(OpenArchive& archive, uint8_t scope);
void deleteFiles(OpenArchive& archive);
// Ins: the "Add files:" box and the archiver's a (operations/addition.h).
void addFiles(OpenArchive& archive);
void viewOrRun(OpenArchive& archive, ViewRunMode mode);
void printList(OpenArchive& archive);
