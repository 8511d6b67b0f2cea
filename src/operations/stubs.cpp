// Interim: the archive operations do nothing until they are built.
#include "operations/operations.h"

bool archiveGone = false;

void extractFiles(uint8_t) {}
void deleteFiles() {}
void viewOrRun(ViewRunMode) {}
void printList() {}
