// Where the header walk stops on a damaged archive, and how each command
// says so: the members before the damage are listed and extracted, d
// rewrites nothing.
#include <gtest/gtest.h>

#include <algorithm>

#include "lhatestkit.h"
#include "support/lzhwriter.h"

namespace {

using Paths = std::vector<std::string>;

struct DamageCase {
    const char* what;
    std::string (*spoil)(const std::string& bytes, const std::vector<LzhMemberLayout>& layout);
    size_t members;  // found before the damage
    size_t offset;   // reported: where the walk stopped
    size_t written;  // extracted whole: a member whose data is cut is not
};

// Four stored members: M0.TXT, SUB\M1.TXT, M2.TXT, M3.TXT; the end mark at offset 163.
const DamageCase kDamageCases[] = {
    {"header cut short", [](const std::string& b, const std::vector<LzhMemberLayout>& l) {
         return b.substr(0, l[2].headerStart + 10); }, 2, 85, 2},
    {"garbage for a header", [](const std::string& b, const std::vector<LzhMemberLayout>& l) {
         return b.substr(0, l[2].headerStart) + std::string(35, 'x'); }, 2, 85, 2},
    {"data cut short", [](const std::string& b, const std::vector<LzhMemberLayout>& l) {
         return b.substr(0, l[3].dataStart + 2); }, 4, 159, 3},
    {"a stray byte for the end mark", [](const std::string& b, const std::vector<LzhMemberLayout>&) {
         return b.substr(0, b.size() - 1) + "\x1A"; }, 4, 163, 4},
};

std::string fourMembers(std::vector<LzhMemberLayout>& layout) {
    std::vector<LzhMember> members(4);
    for (size_t i = 0; i < members.size(); ++i) {
        members[i].name = std::string("M") + std::to_string(i) + ".TXT";
        members[i].data = "data " + std::to_string(i);
    }
    members[1].dir = "SUB";
    return lzhArchive(members, {}, &layout);
}

TEST(LhaDamage, EachCommandStopsWhereTheWalkDoes) {
    std::vector<LzhMemberLayout> layout;
    const std::string whole = fourMembers(layout);
    ASSERT_EQ(whole.size(), 164u);
    const Paths names = {"M0.TXT", "SUB/M1.TXT", "M2.TXT", "M3.TXT"};
    for (const DamageCase& c : kDamageCases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string arc = dir / "a.lzh", bytes = c.spoil(whole, layout);
        writeFile(arc, bytes);
        const std::string damage = "LHA: " + arc + ": damaged header at offset " + std::to_string(c.offset) +
                                   ", after " + std::to_string(c.members) + " members\n";

        LhaRun l = runLha({"l", arc});
        EXPECT_EQ(l.status, 1) << l.output;
        EXPECT_NE(l.output.find(" " + std::to_string(c.members) + " members\n" + damage), std::string::npos)
            << l.output;
        EXPECT_EQ(l.output.find("M2.TXT") == std::string::npos, c.members == 2) << l.output;

        LhaRun x = runLha({"x", arc, dir / "out/"});
        EXPECT_EQ(x.status, 1) << x.output;
        EXPECT_NE(x.output.find("Melting  SUB\\M1.TXT\n"), std::string::npos) << x.output;
        EXPECT_EQ(x.output.substr(x.output.size() - damage.size()), damage) << x.output;
        Paths landed(names.begin(), names.begin() + c.written);
        std::sort(landed.begin(), landed.end());
        EXPECT_EQ(filesBelow(dir / "out"), landed) << x.output;

        LhaRun d = runLha({"d", arc, "M0.TXT"});
        EXPECT_EQ(d.status, 2) << d.output;
        EXPECT_EQ(d.output, damage + "LHA: " + arc + ": nothing deleted\n");
        EXPECT_EQ(readFile(arc), bytes);
    }
}

struct SkipCase {
    const char* what;
    std::string (*spoil)(std::string bytes, const std::vector<LzhMemberLayout>& layout);
    size_t (*from)(const std::vector<LzhMemberLayout>& layout);  // where the skipped bytes start
    size_t skippedMember;  // the member whose header or data is damaged
    bool memberListed;     // its header still holds its name
};

const SkipCase kSkipCases[] = {
    {"a header of no level", [](std::string b, const std::vector<LzhMemberLayout>& l) {
         b[l[1].headerStart + 20] = 9;
         return b; }, [](const std::vector<LzhMemberLayout>& l) { return l[1].headerStart; }, 1, false},
    {"garbage for a header", [](std::string b, const std::vector<LzhMemberLayout>& l) {
         return b.replace(l[2].headerStart, 30, std::string(30, 'x')); },
     [](const std::vector<LzhMemberLayout>& l) { return l[2].headerStart; }, 2, false},
    {"a packed size past the end", [](std::string b, const std::vector<LzhMemberLayout>& l) {
         return b.replace(l[1].headerStart + 7, 4, "\xF0\xFF\xFF\x7F"); },
     [](const std::vector<LzhMemberLayout>& l) { return l[1].dataStart; }, 1, true},
};

// Past a damaged header or size the walk goes on at the next header: the
// browser's reader and LHA find the same members after it and say the same
// of what they skipped; the archive is still damaged, and d rewrites
// nothing.
TEST(LhaDamage, MembersAfterDamageAreFoundByEveryWalk) {
    std::vector<LzhMemberLayout> layout;
    const std::string whole = fourMembers(layout);
    const Paths names = {"M0.TXT", "SUB/M1.TXT", "M2.TXT", "M3.TXT"};
    for (const SkipCase& c : kSkipCases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string arc = dir / "a.lzh", bytes = c.spoil(whole, layout);
        writeFile(arc, bytes);
        const size_t from = c.from(layout), to = layout[c.skippedMember + 1].headerStart;
        const std::string skipped =
            "Skipped " + std::to_string(to - from) + " bytes of damaged data at offset " + std::to_string(from) + ".\n";
        Paths found = names;
        if (!c.memberListed) found.erase(found.begin() + long(c.skippedMember));

        LhaRun l = runLha({"l", arc});
        EXPECT_EQ(l.status, 1) << l.output;
        EXPECT_NE(l.output.find(" " + std::to_string(found.size()) + " members\nLHA: " + arc + ": " + skipped),
                  std::string::npos) << l.output;
        LhaRun list = runProgram({binDir() + "/lzhbrowse", "--list", arc});
        EXPECT_EQ(list.status, 1) << list.output;
        EXPECT_NE(list.output.find("lzhbrowse: " + arc + ": " + skipped), std::string::npos) << list.output;
        for (const std::string& name : names) {
            const std::string shown = name == "SUB/M1.TXT" ? "M1.TXT" : name;
            const bool listed = std::find(found.begin(), found.end(), name) != found.end();
            EXPECT_EQ(l.output.find(shown) != std::string::npos, listed) << name << "\n" << l.output;
            EXPECT_EQ(list.output.find(" " + shown) != std::string::npos, listed) << name << "\n" << list.output;
        }

        LhaRun x = runLha({"x", arc, dir / "out/"});
        EXPECT_EQ(x.status, 1) << x.output;
        EXPECT_EQ(x.output.substr(x.output.size() - skipped.size() - arc.size() - 7), "LHA: " + arc + ": " + skipped)
            << x.output;
        // A stored member whose size alone is damaged still comes out whole
        // by its original size and CRC.
        Paths landed = found;
        std::sort(landed.begin(), landed.end());
        EXPECT_EQ(filesBelow(dir / "out"), landed) << x.output;

        LhaRun d = runLha({"d", arc, "M0.TXT"});
        EXPECT_EQ(d.status, 2) << d.output;
        EXPECT_EQ(d.output, "LHA: " + arc + ": " + skipped + "LHA: " + arc + ": nothing deleted\n");
        EXPECT_EQ(readFile(arc), bytes);
    }
}

}  // namespace
