#include "manymembers.h"

#include <cstdio>
#include <vector>

#include "support/lzhwriter.h"

std::string manyMembersArchive(int count, int level) {
    std::vector<LzhMember> members(static_cast<size_t>(count));
    char text[32];
    for (int i = 0; i < count; ++i) {
        LzhMember& m = members[static_cast<size_t>(i)];
        std::snprintf(text, sizeof text, "F%07d.TXT", i);
        m.name = text;
        if (i % 3 != 0) {
            std::snprintf(text, sizeof text, "DIR%03d/SUB%d", (i / 3) % 500, i % 7);
            m.dir = text;
        }
        m.data.assign(static_cast<size_t>(16 + (i * 37) % 200), static_cast<char>('a' + i % 26));
        m.dosDate = dosDate(1990 + i % 30, 1 + i % 12, 1 + i % 28);
        m.dosTime = dosTime(i % 24, i % 60, (i * 2) % 60);
        m.level = level;
        // Spread over 30 years, as the DOS stamps are: many hours of the
        // clock, changes of summer time among them.
        m.unixTime = 631152000u + static_cast<uint32_t>(i) * 947u;
    }
    return lzhArchive(members);
}
