#pragma once
// Finding a text forward in the file, ASCII letters matched without regard
// to case.
#include <cstdint>
#include <string>

// The offset of the first match at or after `from`, or -1.
int64_t findForward(const uint8_t* data, uint64_t size, uint64_t from, const std::string& pattern);
