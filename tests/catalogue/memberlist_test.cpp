#include "catalogue/memberlist.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string listOf(std::initializer_list<std::pair<uint64_t, std::string>> members) {
    std::string text(kMemberListMagic);
    for (const auto& [position, path] : members) text += memberListLine(position, path);
    return text;
}

// Names a hostile archive can hold: each must come back byte for byte.
TEST(MemberList, EveryByteOfANameComesBack) {
    const std::string names[] = {
        std::string("-\r*.*"), "X\" \"KEEP1.TXT", "EVIL\n*.*", "a b\tc", "@list", "..\\..\\x",
        "100%", std::string("\xFF\x81\x40\x7F", 4), std::string("A\0B", 3), "DOCS\\READ.ME",
    };
    for (const std::string& name : names) {
        const std::string text = listOf({{123456789012ull, name}});
        // Only the line end ends a line: no byte of the name survives as a blank or control.
        EXPECT_EQ(text.find_first_of(" \r\t", kMemberListMagic.size() + 13), std::string::npos) << text;
        auto parsed = parseMemberList(text);
        ASSERT_TRUE(parsed);
        ASSERT_EQ(parsed->size(), 1u);
        EXPECT_EQ((*parsed)[0].position, 123456789012ull);
        EXPECT_EQ((*parsed)[0].path, name);
    }
}

TEST(MemberList, KeepsOrderAndDuplicates) {
    auto parsed = parseMemberList(listOf({{0, "A"}, {40, "A"}, {7, "B"}}));
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->size(), 3u);
    EXPECT_EQ((*parsed)[1].position, 40u);
    EXPECT_EQ((*parsed)[2].path, "B");
    EXPECT_TRUE(parseMemberList(std::string(kMemberListMagic)));  // no member at all
}

TEST(MemberList, AnythingMalformedIsRefusedWhole) {
    const std::string magic(kMemberListMagic);
    const std::string bad[] = {
        "A B\n",                     // no magic: a plain list file
        magic + "12 A\n13 B",        // the last line cut
        magic + "12 A\nx B\n",       // a position that is no number
        magic + "12\n",              // no path
        magic + "12 \n",             // an empty path
        magic + "12 A B\n",          // a raw blank inside the path
        magic + "12 A%4\n",          // a cut escape
        magic + "12 A%G0\n",         // a bad escape
        magic + "99999999999999999999 A\n",  // more than 64 bits
    };
    for (const std::string& text : bad) EXPECT_FALSE(parseMemberList(text)) << text;
}

}  // namespace
