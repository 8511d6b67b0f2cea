#pragma once
// Bytes from outside (an archive's names, a path or a word of the command
// line, the terminal's type) as a line of text output may carry them: they
// never reach the terminal or standard error as controls.
#include <string>
#include <string_view>

// Control bytes, DEL, C1 controls and bytes that are no UTF-8 become '?', so
// that a hostile name cannot send escape sequences to the terminal; an
// invisible or reordering character is spelled as its label ("<U+202E>").
std::string shownName(std::string_view bytes);
