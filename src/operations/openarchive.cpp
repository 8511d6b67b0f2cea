#include "operations/openarchive.h"

#include "listscreen/listview.h"

ArchiveEntry* currentEntry(OpenArchive& archive) {
    const int32_t index = listView.current();
    if (index < 0 || index > archive.catalogue.lastIndex()) return nullptr;
    return &archive.catalogue[index];
}
