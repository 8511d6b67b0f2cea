#pragma once
// The question asked before a file on disk is replaced: one key on the
// terminal, the terminal's mode put back after it, whatever ends the
// program, and while Ctrl-Z has it stopped.
#include <optional>
#include <string>

#include "lhastate.h"

// "Overwrite out/READ.ME? [Y/N/A] ", saying so when an earlier member of
// this run wrote the file.
std::string overwritePrompt(const OverwriteQuestion& question);

// What a key answers: Y, A, and N (Enter, Esc and end of input are N too);
// none for a key that answers nothing.
std::optional<OverwriteAnswer> answerOfKey(char key);

// The default hook: No without asking when standard input is no terminal;
// else the prompt, and one key read with the terminal out of line mode.
OverwriteAnswer askOnTerminal(const OverwriteQuestion& question);

// Puts back the terminal's mode when a signal ends the program while it
// waits for the key; safe in a signal handler.
void restoreTerminalMode();
