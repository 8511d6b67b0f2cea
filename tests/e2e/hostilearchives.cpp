// Writes the archives of the hostile-name journey: for case N, an archive
// whose first member has the case's hostile name, followed by the members it
// must never touch, and the archive those others alone make, which is what
// deleting the first member must leave byte for byte.
//
//   hostilearchives count
//   hostilearchives N ARCHIVE EXPECTED     (N from 0 to count - 1)
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/lzhwriter.h"

namespace {

// The hostile first member of each case. Level 0 keeps a name's separators
// in the name field (0xFF or '\'), as DOS and Amiga archivers wrote them.
std::vector<LzhMember> hostileMembers() {
    using namespace std::string_literals;
    return {
        {.name = "-\r*.*", .data = "hostile 0"},
        {.name = "X\" \"KEEP1.TXT", .data = "hostile 1"},
        {.name = "EVIL\n*.*", .data = "hostile 2"},
        {.name = "*.*", .data = "hostile 3"},
        {.name = "-m", .data = "hostile 4"},
        {.name = "@KEEP1.TXT", .data = "hostile 5"},
        {.name = "KEEP1.TXT", .dir = "..", .data = "hostile 6"},
        {.name = "keep1.txt", .data = "hostile 7"},
        {.name = "KEEP1.TXT\0junk"s, .data = "hostile 8"},
        {.name = "A B\tC", .data = "hostile 9"},
        {.level = 0, .name = "docs\xFF" "KEEP1.TXT", .data = "hostile 10"},
        {.name = "?EEP1.TXT", .dir = "DOCS", .data = "hostile 11"},
    };
}

std::vector<LzhMember> keptMembers() {
    return {{.name = "KEEP1.TXT", .data = "keep one"}, {.name = "KEEP1.TXT", .dir = "docs", .data = "keep two"},
            {.name = "KEEP2.TXT", .data = "keep three"}};
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<LzhMember> hostile = hostileMembers();
    if (argc == 2) {
        std::printf("%zu\n", hostile.size());
        return 0;
    }
    if (argc != 4) {
        std::fprintf(stderr, "usage: hostilearchives count | N ARCHIVE EXPECTED\n");
        return 2;
    }
    const size_t which = std::strtoul(argv[1], nullptr, 10);
    if (which >= hostile.size()) return 2;
    std::vector<LzhMember> members{hostile[which]};
    const std::vector<LzhMember> kept = keptMembers();
    members.insert(members.end(), kept.begin(), kept.end());
    return writeBytes(argv[2], lzhArchive(members)) && writeBytes(argv[3], lzhArchive(kept)) ? 0 : 1;
}
