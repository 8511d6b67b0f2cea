#include "kopran/mappedfile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

OpenResult mapFile(const char* path, MappedFile& file) {
    file = MappedFile{nullptr, 0, 0};
    // O_NONBLOCK: a FIFO must not hang the viewer waiting for a writer.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        file.error = errno;
        return OpenResult::CannotOpen;
    }
    struct stat info {};
    OpenResult result = OpenResult::Ok;
    if (fstat(fd, &info) != 0) {
        file.error = errno;
        result = OpenResult::CannotOpen;
    } else if (S_ISDIR(info.st_mode)) {
        result = OpenResult::Directory;
    } else if (!S_ISREG(info.st_mode)) {
        result = OpenResult::NotRegular;
    } else if (info.st_size == 0) {
        result = OpenResult::Empty;
    } else {
        void* map = mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (map == MAP_FAILED) {
            file.error = errno;
            result = OpenResult::CannotOpen;
        } else {
            file.data = static_cast<const uint8_t*>(map);
            file.size = static_cast<uint64_t>(info.st_size);
        }
    }
    close(fd);
    return result;
}

void unmapFile(MappedFile& file) {
    if (file.data) munmap(const_cast<uint8_t*>(file.data), static_cast<size_t>(file.size));
    file = MappedFile{nullptr, 0, 0};
}

void adviseSequential(const MappedFile& file, uint64_t from, uint64_t length) {
    if (!file.data || from >= file.size) return;
    const long page = sysconf(_SC_PAGESIZE);
    const uint64_t start = from - from % static_cast<uint64_t>(page);
    if (length > file.size - start) length = file.size - start;
    madvise(const_cast<uint8_t*>(file.data) + start, static_cast<size_t>(length), MADV_SEQUENTIAL);
    madvise(const_cast<uint8_t*>(file.data) + start, static_cast<size_t>(length), MADV_WILLNEED);
}
