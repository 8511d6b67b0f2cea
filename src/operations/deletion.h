#pragma once
// Delete: the confirmation box, the run and the re-read.
#include <cstdint>
#include <string>

// The confirmation text for `marked` marked members, cut to fit the box.
std::string deleteMessage(int32_t marked, const char* memberName, const char* archiveName);

struct OpenArchive;

// The archive read again after a run that changed it, the highlight on its
// first entry; when it is gone or empty, its `gone` is set.
void readArchiveAgain(OpenArchive& archive);
