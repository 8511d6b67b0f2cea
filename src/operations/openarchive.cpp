#include "operations/openarchive.h"

#include "listscreen/listscreen.h"

ArchiveEntry* currentEntry(OpenArchive& archive) {
    return archive.catalogue.entryNear(listScreen.currentIndex);
}
