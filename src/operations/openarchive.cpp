#include "operations/openarchive.h"

#include "dialogs/boxes.h"
#include "listscreen/listview.h"

ArchiveEntry* currentEntry(OpenArchive& archive) {
    const int32_t index = archive.view.current();
    if (index < 0 || index > archive.catalogue.lastIndex()) return nullptr;
    return &archive.catalogue[index];
}

bool writable(const OpenArchive& archive, const char* refusedWhat) {
    if (!archive.nested) return true;
    showError("This archive is inside another one and is only read:", refusedWhat);
    return false;
}
