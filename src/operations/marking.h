#pragma once
#include <cstdint>
#include <string_view>

void markCurrent(bool advance);
void unmarkCurrent(bool advance);
void markAll();
void unmarkAll();
void redrawMarks();
void markMenu();
// `*`: asks for a DOS pattern ("*.TXT", "DOCS\*.*", '?' for one character,
// letters case-blind) and marks every member it matches, saying how many.
void markMatching();
// The members `pattern` matches, on their paths as text; marked, counted.
int32_t markMembersMatching(std::string_view pattern);
