/*
 * Checks that joining puts a backslash between directory and name when both are there, and that
 * either one alone comes back unchanged.
 */
#include "catalogue/memberpath.h"

#include <gtest/gtest.h>

namespace {

TEST(JoinMemberPath, DirectoryAndNameJoinedByOneBackslash) {
    struct Case {
        const char* dir;
        const char* name;
        const char* path;
    } cases[] = {
        {"", "README.TXT", "README.TXT"},
        {"SRC\\LIB", "MAIN.C", "SRC\\LIB\\MAIN.C"},
        {"DOCS", "", "DOCS"},
        {"", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(joinMemberPath(c.dir, c.name), c.path) << c.dir << " " << c.name;
}

}  // namespace
