#pragma once
// Marks on the entries of `catalogue`, the one the list screen shows: the
// highlighted entry's, every entry's, by a pattern.
#include <cstdint>
#include <string_view>

class Catalogue;

void markCurrent(Catalogue& catalogue, bool advance);
void unmarkCurrent(Catalogue& catalogue, bool advance);
void markAll(Catalogue& catalogue);
void unmarkAll(Catalogue& catalogue);
void redrawMarks();
void markMenu(Catalogue& catalogue);
// `*`: asks for a DOS pattern ("*.TXT", "DOCS\*.*", '?' for one character,
// letters case-blind) and marks every member it matches, saying how many.
void markMatching(Catalogue& catalogue);
// The members `pattern` matches, on their paths as text; marked, counted.
int32_t markMembersMatching(Catalogue& catalogue, std::string_view pattern);
