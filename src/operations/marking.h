#pragma once
// Marks: the highlighted row's, and every member's or those a pattern
// matches, on the catalogue the list view given shows, which draws them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Catalogue;
class ListView;

void markCurrent(ListView& view, bool advance);
void unmarkCurrent(ListView& view, bool advance);
void markAll(ListView& view);
void unmarkAll(ListView& view);
void redrawMarks(ListView& view);
void markMenu(ListView& view);
// `*`: asks for a DOS pattern ("*.TXT", "DOCS\*.*", '?' for one character,
// letters case-blind) and marks every member shown that it matches (under a
// filter or in the directory view, the hidden stay as they are), saying how
// many.
void markMatching(ListView& view);
// The members `pattern` matches, on their paths as text; marked, counted.
int32_t markMembersMatching(Catalogue& catalogue, std::string_view pattern);
// The same among `members` (catalogue indices).
int32_t markMembersMatching(Catalogue& catalogue, const std::vector<int32_t>& members, std::string_view pattern);

// A pattern's field, which offers the text typed last again.
constexpr int kPatternFieldWidth = 59;
struct PatternField {
    std::string text;
};
// Asks for a DOS pattern in the line editor under `prompt`: the pattern
// normalized, empty for an empty field, nullopt for Esc.
std::optional<std::string> askPattern(const char* prompt, PatternField& field);
