// Where the header walk stops on a damaged archive, and how each command
// says so: the members before the damage are listed and extracted, d
// rewrites nothing.
#include <gtest/gtest.h>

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
        members[i].name = "M" + std::to_string(i) + ".TXT";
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

}  // namespace
