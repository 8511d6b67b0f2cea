#pragma once
// A word as a POSIX shell reads it back: for commands a message names, to
// be pasted as they are shown.
#include <string>
#include <string_view>

// `word` itself when the shell takes it so (letters, digits and the marks
// no shell treats specially), else between single quotes, each quote in it
// spelled '\''; an empty word is ''.
std::string shellWord(std::string_view word);
