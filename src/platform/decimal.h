#pragma once
// The decimal reading of the numeric command-line arguments, which the
// browser and its viewer share.

// Optional blanks and sign, then digits up to the first other character; no
// digits read as 0. The value wraps like the PC's own conversion instead of
// overflowing: only the low bits are ever kept.
long parseDecimal(const char* text);
