/*
 * Runs the reader against a scratch archive while the global readerHooks point at functions that
 * fill readerProbe. SetUp clears the probe, saves the hooks and installs the recording ones;
 * TearDown puts them back, so the order matters to whatever test runs next. Each read clears the
 * catalogue first, and entries() and paths() then look at what the last read left there.
 */
#include "readerfixture.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

ReaderProbe readerProbe;

namespace {

void recordMessage(const char* text) { readerProbe.messages.push_back(text); }

// The count goes up before the comparison, so failAt is 1-based: with 2, the first call succeeds,
// the second fails and the third succeeds again.
bool countedReserve() {
    ++readerProbe.allocations;
    return !(readerProbe.failAt && readerProbe.allocations == readerProbe.failAt);
}

}  // namespace

void ReaderTest::SetUp() {
    readerProbe = ReaderProbe{};
    savedHooks_ = readerHooks;
    readerHooks.showMessage = recordMessage;
    readerHooks.reserveEntry = countedReserve;
    catalogue.clear();
    path_ = tempArchivePath("reader.lzh");
}

void ReaderTest::TearDown() {
    catalogue.clear();
    readerHooks = savedHooks_;
    unlink(path_.c_str());
}

int ReaderTest::readBytes(const std::string& bytes) {
    EXPECT_TRUE(writeBytes(path_, bytes));
    return readFile(path_);
}

int ReaderTest::readFile(const std::string& path) {
    catalogue.clear();
    return readArchive(catalogue, path.c_str(), namesIn_);
}

std::vector<const ArchiveEntry*> ReaderTest::entries() const {
    std::vector<const ArchiveEntry*> all;
    // Pointers into the catalogue, good only until it is next cleared or read into.
    for (const ArchiveEntry& e : catalogue) all.push_back(&e);
    return all;
}

std::vector<std::string> ReaderTest::paths() const {
    std::vector<std::string> all;
    for (const ArchiveEntry* e : entries()) all.push_back(memberPath(e));
    return all;
}

std::vector<LzhMember> numberedMembers(int count, int level) {
    std::vector<LzhMember> members;
    for (int i = 0; i < count; ++i) {
        LzhMember m;
        m.level = level;
        char name[16];
        std::snprintf(name, sizeof name, "F%04d.TXT", i + 1);
        m.name = name;
        m.data = "data of " + m.name;
        members.push_back(m);
    }
    return members;
}
