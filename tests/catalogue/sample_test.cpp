/*
 * Reads the bundled sample archive and gathers its directories, methods, names and years into sets
 * and flags, which are checked after the loop. The archive is found through LZH_SOURCE, and the
 * test skips when that is unset or empty.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "readerfixture.h"

namespace {

// The bundled sample must keep showing every kind of row.
TEST_F(ReaderTest, BundledSampleHoldsEveryKindOfRow) {
    const char* source = std::getenv("LZH_SOURCE");
    if (!source || !*source) GTEST_SKIP() << "LZH_SOURCE not set";
    ASSERT_EQ(readFile(std::string(source) + "/samples/SAMPLE.LZH"), 1);
    EXPECT_TRUE(readerProbe.messages.empty());
    EXPECT_GE(catalogue.lastIndex() + 1, 60);
    std::set<std::string> dirs, methods, names;
    bool before2000 = false, after2000 = false;
    for (const ArchiveEntry* e : entries()) {
        dirs.insert(e->dirPath);
        methods.insert(e->method);
        names.insert(e->name);
        // The top seven bits of a DOS date count years from 1980: 0x2821 >> 9 is 20, so 2000,
        // which sets neither flag.
        int year = 1980 + (e->date >> 9);
        before2000 |= year < 2000;
        after2000 |= year > 2000;
    }
    EXPECT_GE(dirs.size(), 4u);
    EXPECT_TRUE(dirs.count("SRC\\LIB"));
    for (const char* method : {"-lh0-", "-lh5-", "-lh6-", "-lh7-"}) EXPECT_TRUE(methods.count(method)) << method;
    for (const char* name : {"README.TXT", "MANUAL.TXT", "INSTALL.BAT", "SETUP.EXE", "RUN.COM"})
        EXPECT_TRUE(names.count(name)) << name;
    EXPECT_TRUE(before2000);
    EXPECT_TRUE(after2000);
}

}  // namespace
