// Times readArchive alone on an archive of many small stored members, two
// thirds of them in directories.
//   bench_reader [--members N] [--runs R] [--level L] [--write PATH]
// With --write the archive is only written (for list-vs-lhasa.sh).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "catalogue/entries.h"
#include "catalogue/reader.h"
#include "manymembers.h"
#include "support/lzhwriter.h"

namespace {

void quiet(const char* text) { std::fprintf(stderr, "reader: %s\n", text); }

}  // namespace

int main(int argc, char** argv) {
    int count = 100000;
    int runs = 30;
    int level = 1;
    const char* writeOnly = nullptr;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--members")) count = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--runs")) runs = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--write")) writeOnly = argv[i + 1];
        else if (!std::strcmp(argv[i], "--level")) level = std::atoi(argv[i + 1]);
    }
    std::string archive = manyMembersArchive(count, level);
    std::string path = writeOnly ? writeOnly : tempArchivePath("bench.lzh");
    if (!writeBytes(path, archive)) {
        std::perror(path.c_str());
        return 1;
    }
    if (writeOnly) {
        std::printf("%s: %d members, %zu bytes\n", path.c_str(), count, archive.size());
        return 0;
    }

    readerHooks.showMessage = quiet;
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        Catalogue catalogue;
        auto start = std::chrono::steady_clock::now();
        int result = readArchive(catalogue, path.c_str(), std::nullopt);
        auto stop = std::chrono::steady_clock::now();
        if (!result || catalogue.lastIndex() != count - 1) {
            std::fprintf(stderr, "listed %d of %d members\n", catalogue.lastIndex() + 1, count);
            return 1;
        }
        times.push_back(std::chrono::duration<double, std::milli>(stop - start).count());
    }
    unlink(path.c_str());
    std::sort(times.begin(), times.end());
    std::printf("readArchive, %d level-%d members, %zu bytes, %d runs: best %.2f ms, median %.2f ms, worst %.2f ms\n", count,
                level, archive.size(), runs, times.front(), times[times.size() / 2], times.back());
    return 0;
}
