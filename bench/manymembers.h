#pragma once
// The generated archive the benchmarks read: `count` level-1 members with
// stored data of 16 to 215 bytes, two thirds of them in directories
// ("DIR123/SUB4"), dates from 1990 on.
#include <string>

std::string manyMembersArchive(int count);
