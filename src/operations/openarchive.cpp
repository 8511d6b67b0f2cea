#include "operations/openarchive.h"

#include <sys/stat.h>

#include "dialogs/boxes.h"
#include "listscreen/listview.h"

std::optional<FileStamp> fileStamp(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return FileStamp{uint64_t(st.st_dev), uint64_t(st.st_ino), int64_t(st.st_size),
                     int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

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
