// Interim: the ncurses presenter replaces this file.
#include "platform/terminal.h"

bool startTerminal() { return false; }
void stopTerminal() {}
void installSignalHandlers(void (*)()) {}
