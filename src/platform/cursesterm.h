#pragma once
// The ncursesw terminal on a given pair of streams. startTerminal() opens it
// on standard output and input; tests open it on a file to measure what the
// presenter writes.
#include <cstdio>
#include <string>

#include "platform/terminal.h"

// Opens the presenter for terminal type `termType` (nullptr: $TERM) writing
// to `out` and reading key bytes from `in`, and installs it as `terminal`.
// False when the terminal type is unknown or cannot place the cursor, with
// the reason in `why` when it is given.
bool openTerminal(const char* termType, FILE* out, FILE* in, std::string* why = nullptr);

// Takes the user's locale (its `parts`), or UTF-8 for the character type
// where no locale variable (LC_ALL, LC_CTYPE, LANG) is set at all.
void takeUtf8Locale(LocaleParts parts = LocaleParts::All);
