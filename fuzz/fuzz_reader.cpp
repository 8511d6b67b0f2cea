// The whole reader on arbitrary bytes: written to an in-memory file, read,
// walked and freed. Allocation failures are injected now and then, so the
// out-of-memory paths are fuzzed too.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "catalogue/entries.h"
#include "catalogue/reader.h"

namespace {

int failAt;
int allocations;

void quiet(const char*) {}

bool failingReserve() { return !(failAt && ++allocations == failAt); }

int memoryFile() {
    static int fd = -1;
    if (fd < 0) fd = memfd_create("fuzz_reader", 0);
    return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int fd = memoryFile();
    if (fd < 0 || ftruncate(fd, 0) != 0) return 0;
    size_t done = 0;
    while (done < size) {
        ssize_t n = pwrite(fd, data + done, size - done, static_cast<off_t>(done));
        if (n <= 0) return 0;
        done += static_cast<size_t>(n);
    }
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);

    readerHooks.showMessage = quiet;
    readerHooks.reserveEntry = failingReserve;
    allocations = 0;
    failAt = size > 0 && data[size - 1] == 0xA5 ? 1 + data[0] % 8 : 0;
    Catalogue catalogue;
    int result = readArchive(catalogue, path, std::nullopt);
    if (result) {
        int32_t count = 0;
        for (const ArchiveEntry& e : catalogue) {
            if (catalogue.indexOf(&e) != count++) std::abort();
            if (std::strlen(e.name) + std::strlen(e.dirPath) > size) std::abort();
            (void)memberPath(&e);
        }
        if (count != catalogue.lastIndex() + 1) std::abort();
        if (catalogue.entryNear(catalogue.lastIndex() + 5) != (count ? &catalogue[count - 1] : nullptr)) std::abort();
        if (catalogue.entryNear(-1) != catalogue.firstEntry()) std::abort();
    } else if (catalogue.firstEntry()) {
        std::abort();
    }
    return 0;
}
