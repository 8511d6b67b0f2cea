#include <gtest/gtest.h>

#include <string>

#include "catalogue/entries.h"
#include "support/fixtures.h"

namespace {

class EntriesTest : public ::testing::Test {
protected:
    void TearDown() override { freeEntries(); }
};

TEST_F(EntriesTest, SeekWalksFromTheCursorAndStopsAtTheEnds) {
    struct Case {
        int32_t from, target, landsOn;
    };
    const Case cases[] = {
        {3, 3, 3}, {0, 4, 4}, {4, 1, 1}, {2, -1, 0}, {0, 9 + 5, 9}, {9, INT32_MIN, 0}, {0, INT32_MAX, 9},
    };
    makeNumberedEntries(10);
    for (const Case& c : cases) {
        seekEntry(c.from);
        ASSERT_EQ(catalogue.indexOf(catalogue.currentEntry()), c.from);
        seekEntry(c.target);
        EXPECT_EQ(catalogue.indexOf(catalogue.currentEntry()), c.landsOn) << "from " << c.from << " to " << c.target;
    }
}

TEST_F(EntriesTest, ListOfOneEntryKeepsTheCursorWhateverTheTarget) {
    makeEntries({"ONLY.TXT"});
    ArchiveEntry* only = catalogue.firstEntry();
    EXPECT_EQ(catalogue.count(), 1);
    EXPECT_EQ(catalogue.lastIndex(), 0);
    for (int32_t target : {-1, 0, 1, catalogue.lastIndex() + 5}) {
        seekEntry(target);
        EXPECT_EQ(catalogue.currentEntry(), only);
    }
}

TEST_F(EntriesTest, IndicesPastSixteenBitsWalkWhole) {
    makeNumberedEntries(40000);
    seekEntry(39999);
    EXPECT_EQ(catalogue.indexOf(catalogue.currentEntry()), 39999);
    EXPECT_EQ(catalogue.indexOf(catalogue.currentEntry()), catalogue.lastIndex());
    seekEntry(32768);
    EXPECT_EQ(catalogue.indexOf(catalogue.currentEntry()), 32768);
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
    freeEntries();
    EXPECT_EQ(catalogue.firstEntry(), nullptr);
    freeEntries();
    EXPECT_EQ(catalogue.firstEntry(), nullptr);
}

}  // namespace
