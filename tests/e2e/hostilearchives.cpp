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

LzhMember stored(const std::string& name, const std::string& dir, const std::string& data, int level = 1) {
    LzhMember m;
    m.level = level;
    m.name = name;
    m.dir = dir;
    m.data = data;
    return m;
}

// The hostile first member of each case. Level 0 keeps a name's separators
// in the name field (0xFF or '\'), as DOS and Amiga archivers wrote them.
std::vector<LzhMember> hostileMembers() {
    using namespace std::string_literals;
    return {
        stored("-\r*.*", "", "hostile 0"),
        stored("X\" \"KEEP1.TXT", "", "hostile 1"),
        stored("EVIL\n*.*", "", "hostile 2"),
        stored("*.*", "", "hostile 3"),
        stored("-m", "", "hostile 4"),
        stored("@KEEP1.TXT", "", "hostile 5"),
        stored("KEEP1.TXT", "..", "hostile 6"),
        stored("keep1.txt", "", "hostile 7"),
        stored("KEEP1.TXT\0junk"s, "", "hostile 8"),
        stored("A B\tC", "", "hostile 9"),
        stored("docs\xFF" "KEEP1.TXT", "", "hostile 10", 0),
        stored("?EEP1.TXT", "DOCS", "hostile 11"),
    };
}

std::vector<LzhMember> keptMembers() {
    return {stored("KEEP1.TXT", "", "keep one"), stored("KEEP1.TXT", "docs", "keep two"),
            stored("KEEP2.TXT", "", "keep three")};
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
