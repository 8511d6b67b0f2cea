#pragma once
// The terminal side: presenting the console, the input bytes, the child
// program hand-over. The ncurses terminal is the real one; tests install the
// headless double (tests/support/headless.h).
#include <cstdint>
#include <string>

struct TerminalOps {
    // Copies the console's changes to the terminal.
    void (*present)();
    // Waits up to timeoutMs (negative: forever) for input and pushes what
    // arrived onto the input queue. False when nothing came.
    bool (*fetchInput)(int timeoutMs);
    // Hands the terminal to a child program in its normal state, and back.
    // The hand-overs nest: only the outermost pair changes the terminal, so
    // a run of several children and the pause after them keep the plain
    // terminal throughout. While it is handed over, a wait for input takes
    // single keys without echo.
    void (*suspend)();
    void (*resume)();
    // Mouse reporting on or off (press, release and motion, SGR encoding).
    void (*setMouseReporting)(bool on);
    // Does the terminal report mouse events at all?
    bool (*hasMouse)();
    // Writes text on the plain terminal while it is handed over (the pause
    // after a child's output); nothing otherwise.
    void (*showPlain)(const char* text);
    // Clears the plain terminal while it is handed over, so that what a run
    // prints stands on a screen of its own, not below the last run's lines.
    void (*clearPlain)();
    // Ctrl-Z as a shell's job control has it: the terminal given back in its
    // normal state and the program stopped; when the shell continues it
    // (`fg`), the terminal is taken back and the screen repainted.
    void (*stopForShell)();
};

// The terminal seam: the real one or the tests' headless double.
extern TerminalOps terminal;

// How much of the user's locale a program takes: all of it, or only the
// character type, which is all the screen needs, for a program that shows
// nothing else the locale would format (no dates, numbers, sorted names or
// system messages). Loading every category of a locale was the viewer's
// costliest step before its first screen.
enum class LocaleParts : uint8_t { All, CharacterType };

// The real terminal on ncursesw, in the user's locale (takeUtf8Locale).
// Returns false, with the reason in `why`
// for the caller to give under its name, when standard input or output is no
// terminal or the terminal cannot show a screen. Fills `console` with the
// terminal's size and video mode, and takes the alternate screen.
bool startTerminal(std::string& why, LocaleParts parts = LocaleParts::All);
// Restores the terminal: the normal screen, mouse reporting off, and the
// modes it had when it was started. Safe to call twice.
void stopTerminal();
// Installs the handlers of the ending signals (platform/endingsignals.h:
// SIGINT, SIGTERM, SIGHUP, SIGUSR1, SIGALRM and the rest, but those the
// parent had ignored), which end the running child program, restore the
// terminal and run `onExit` (the browser removes its work directory there)
// before the signal's default action; the handlers that restore the
// terminal and end the child before the default action of a fault; and the
// SIGWINCH recorder.
//
// A program that starts no other can have the ending signals' handlers go
// in after its first screen has gone out (some fifty calls that the screen
// need not wait for): until then those signals are held back, and one that
// came meanwhile takes its course then; the faults' handlers go in at once.
// A hand-over of the terminal or its stop installs them first, so that no
// child starts with the signals held.
enum class EndingHandlers : uint8_t { AtOnce, AfterFirstScreen };
void installSignalHandlers(void (*onExit)(), EndingHandlers when = EndingHandlers::AtOnce);

// Presents the console and flushes, then waits: the console reaches the
// terminal only here, when the program is about to wait for input.
inline void presentNow() { terminal.present(); }

// The mouse pointer as the presenter draws it: the cell under it is shown
// with (cell AND screenMask) XOR pointerMask, character in the low byte and
// attribute in the high byte, as the PC driver's text pointer did.
struct PointerOverlay {
    bool visible;
    int column, row;  // 1-based
    uint16_t screenMask, pointerMask;
};
// The pointer the presenter draws over the one console.
extern PointerOverlay pointerOverlay;
