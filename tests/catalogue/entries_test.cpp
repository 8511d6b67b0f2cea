#include <gtest/gtest.h>

#include <string>

#include "catalogue/entries.h"
#include "support/fixtures.h"

namespace {

class EntriesTest : public ::testing::Test {
protected:
    void TearDown() override { catalogue.clear(); }
};

TEST_F(EntriesTest, EntryNearAnIndexStopsAtTheEnds) {
    struct Case {
        int32_t target, landsOn;
    };
    const Case cases[] = {
        {3, 3}, {4, 4}, {1, 1}, {-1, 0}, {9 + 5, 9}, {INT32_MIN, 0}, {INT32_MAX, 9},
    };
    makeNumberedEntries(10);
    for (const Case& c : cases)
        EXPECT_EQ(catalogue.indexOf(catalogue.entryNear(c.target)), c.landsOn) << "to " << c.target;
}

TEST_F(EntriesTest, ListOfOneEntryIsNearEveryIndexAndAnEmptyOneNearNone) {
    makeEntries({"ONLY.TXT"});
    ArchiveEntry* only = catalogue.firstEntry();
    EXPECT_EQ(catalogue.count(), 1);
    EXPECT_EQ(catalogue.lastIndex(), 0);
    for (int32_t target : {-1, 0, 1, catalogue.lastIndex() + 5}) EXPECT_EQ(catalogue.entryNear(target), only);
    catalogue.clear();
    EXPECT_EQ(catalogue.entryNear(0), nullptr);
}

TEST_F(EntriesTest, IndicesPastSixteenBitsWalkWhole) {
    makeNumberedEntries(40000);
    EXPECT_EQ(catalogue.indexOf(catalogue.entryNear(39999)), 39999);
    EXPECT_EQ(catalogue.indexOf(&catalogue[39999]), catalogue.lastIndex());
    EXPECT_EQ(catalogue.indexOf(&catalogue[32768]), 32768);
    EXPECT_STREQ(catalogue[32768].name, "FILE32768.DAT");
}

TEST_F(EntriesTest, MemberPathJoinsDirectoryAndName) {
    struct Case {
        const char* dir;
        const char* name;
        const char* path;
    };
    const std::string longDir(90, 'D');
    const std::string longName(40, 'n');
    const Case cases[] = {
        {"", "README.TXT", "README.TXT"},
        {"SRC\\LIB", "MAIN.C", "SRC\\LIB\\MAIN.C"},
        {longDir.c_str(), longName.c_str(), nullptr},
    };
    for (const Case& c : cases) {
        EntrySpec spec{c.name};
        spec.dirPath = c.dir;
        makeEntriesFrom({spec});
        std::string expected = c.path ? c.path : longDir + "\\" + longName;
        EXPECT_EQ(memberPath(catalogue.firstEntry()), expected);
    }
}

TEST_F(EntriesTest, FreeingEmptiesTheListAndAnEmptyListFreesNothing) {
    makeNumberedEntries(3);
    catalogue.clear();
    EXPECT_EQ(catalogue.firstEntry(), nullptr);
    catalogue.clear();
    EXPECT_EQ(catalogue.firstEntry(), nullptr);
}

}  // namespace
