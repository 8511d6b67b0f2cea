// Our -lh4- to -lh7- decoder against liblhasa's on the same members: every
// such member of the archives given is decoded by both, alternately, RUNS
// times (CRC checked, output dropped), and the medians and their ratio
// printed per archive and in all.
//   bench_lhdecoder [--runs N] ARCHIVE...
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "lhdecoder.h"
#include "memberdecode.h"
#include "memberwalk.h"

namespace {

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Seconds to decode every member once; false when one was not Good.
bool decodeAll(int fd, const std::vector<PackedMember>& members, PackedDecoder which, double& seconds) {
    auto start = std::chrono::steady_clock::now();
    for (const PackedMember& member : members)
        if (decodePacked(fd, member, [](const uint8_t*, size_t) { return true; }, which) != Decoded::Good) return false;
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 11, first = 1;
    if (argc > 2 && std::strcmp(argv[1], "--runs") == 0) {
        runs = std::max(1, std::atoi(argv[2]));
        first = 3;
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: bench_lhdecoder [--runs N] ARCHIVE...\n");
        return 2;
    }
    for (int a = first; a < argc; ++a) {
        ArchiveWalk walk;
        std::string error;
        if (openArchive(argv[a], walk, error) != 0) {
            std::fprintf(stderr, "%s: %s\n", argv[a], error.c_str());
            return 1;
        }
        std::vector<PackedMember> members;
        uint64_t bytes = 0;
        walkMembers(walk, [&](const MemberHeader& header) {
            PackedMember packed = packedMemberOf(header);
            if (!header.isDirectory && lhMethodNamed(packed.method)) {
                members.push_back(packed);
                bytes += packed.originalSize;
            }
            return true;
        });
        if (members.empty()) continue;
        std::vector<double> ours, lhasa;
        for (int run = 0; run < runs; ++run) {
            double a1 = 0, b1 = 0;
            if (!decodeAll(walk.headers.fd(), members, PackedDecoder::Best, a1) ||
                !decodeAll(walk.headers.fd(), members, PackedDecoder::Lhasa, b1)) {
                std::fprintf(stderr, "%s: a member did not decode\n", argv[a]);
                return 1;
            }
            ours.push_back(a1);
            lhasa.push_back(b1);
        }
        double mo = median(ours), ml = median(lhasa);
        std::printf("%s: %zu members, %.1f MB: ours %.2f ms (%.0f MB/s), liblhasa %.2f ms (%.0f MB/s), ratio %.2f\n",
                    argv[a], members.size(), double(bytes) / 1e6, mo * 1e3, double(bytes) / 1e6 / mo, ml * 1e3,
                    double(bytes) / 1e6 / ml, ml / mo);
    }
    return 0;
}
