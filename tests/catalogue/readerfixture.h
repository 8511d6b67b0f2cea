#pragma once
// Runs the reader on bytes written to a temporary file, with its messages
// recorded and its allocations counted (and failed on request).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/entries.h"
#include "catalogue/reader.h"
#include "support/lzhwriter.h"
#include "support/fixtures.h"

struct ReaderProbe {
    std::vector<std::string> messages;
    int allocations;
    int failAt;  // 1-based allocation that fails; 0 for none
};
extern ReaderProbe readerProbe;

class ReaderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Writes the bytes and reads them; the catalogue holds the result.
    int readBytes(const std::string& bytes);
    int readFile(const std::string& path);
    std::vector<const ArchiveEntry*> entries() const;
    std::vector<std::string> paths() const;  // memberPath of every entry
    std::string path_;
    std::optional<TextEncoding> namesIn_;  // --names for the reads; none: chosen from the names
    ReaderHooks savedHooks_{};
};

// The archive of n stored members, level 1, named F0001.TXT...
std::vector<LzhMember> numberedMembers(int count, int level = 1);
