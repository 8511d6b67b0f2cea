#include "platform/terminal.h"

// Until a terminal is started nothing is shown and no input arrives.
static void presentNothing() {}
static bool noInput(int) { return false; }
static void nothing() {}
static void noMouseReporting(bool) {}
static bool noMouse() { return false; }
static void noPlainText(const char*) {}

TerminalOps terminal = {presentNothing, noInput, nothing, nothing, noMouseReporting, noMouse, noPlainText, nothing, nothing};
PointerOverlay pointerOverlay;
