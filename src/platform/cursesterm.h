#pragma once
// The ncursesw terminal on a given pair of streams. startTerminal() opens it
// on standard output and input; tests open it on a file to measure what the
// presenter writes.
#include <cstdio>

// Opens the presenter for terminal type `termType` (nullptr: $TERM) writing
// to `out` and reading key bytes from `in`, and installs it as `terminal`.
// False (with a message on standard error) when the terminal type is unknown.
bool openTerminal(const char* termType, FILE* out, FILE* in);

// Takes the user's locale, or UTF-8 for the character type where the user
// has none (the C locale), so that the glyphs reach the terminal.
void takeUtf8Locale();
