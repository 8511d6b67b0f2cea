#pragma once
// The generated archive the benchmarks read: `count` members with stored
// data of 16 to 215 bytes, two thirds of them in directories
// ("DIR123/SUB4"), dates from 1990 on. Level 1 keeps DOS stamps; level 2
// carries Unix times, which the reader turns into local times.
#include <string>

std::string manyMembersArchive(int count, int level = 1);
