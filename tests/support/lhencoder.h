#pragma once
// A small encoder of the -lh5- family's block format for tests, in two of
// its schemes: LHark's -lk7- and -lh4-. The commands are chosen by the test
// (so that it reaches exactly the length and distance codes it means to),
// and each block gets Huffman codes from its own symbol counts.
//
//   std::vector<LhCommand> commands = {lhLiteral('A'), lhMatch(514, 1)};
//   std::string packed = lk7Pack(commands);        // the member's data
//   std::string bytes = lhUnpack(commands);        // what it decodes to
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct LhCommand {
    unsigned length = 0;    // 0: a literal; else a match of the scheme's lengths
    unsigned distance = 0;  // a match's: 1 (the byte before) to the scheme's farthest
    uint8_t literal = 0;
};
LhCommand lhLiteral(uint8_t byte);
LhCommand lhMatch(unsigned length, unsigned distance);

// A length or distance as its code: the symbol and the extra bits after it.
struct LhCode {
    unsigned symbol;
    unsigned extraBits;
    unsigned extra;
};

// What differs between the schemes: the number of codes, the width of the
// distance codes' count, and what each length and distance code stands for.
// Values outside a scheme's ranges throw std::invalid_argument.
struct LhScheme {
    unsigned literalCodes;       // 256 literals, then the lengths' codes
    unsigned distanceCodes;
    unsigned distanceCountBits;
    unsigned longest;            // the longest match
    unsigned farthest;           // the farthest distance
    LhCode (*lengthCode)(unsigned length);
    LhCode (*distanceCode)(unsigned distance);
};
// LHark's: lengths 3 to 514 (514 as code 288), distances 1 to 65536.
extern const LhScheme kLk7Scheme;
// -lh4-, in -lh5-'s codes: lengths 3 to 256, distances 1 to 8192 (-lh4-'s
// encoders stay within 4096, but code 13 reaches 8192 and decoders take it).
extern const LhScheme kLh4Scheme;

LhCode lk7LengthCode(unsigned length);
LhCode lk7DistanceCode(unsigned distance);

// The packed stream, in blocks of at most commandsPerBlock commands.
std::string lhPack(const LhScheme& scheme, const std::vector<LhCommand>& commands,
                   size_t commandsPerBlock = 0xFFFF);
std::string lk7Pack(const std::vector<LhCommand>& commands, size_t commandsPerBlock = 0xFFFF);
// What the commands stand for, a byte at a time; before the start the
// window holds spaces.
std::string lhUnpack(const std::vector<LhCommand>& commands);

// A fixture that uses every length and distance code of the scheme at both
// ends of its range: a match before the start, enough varied literals that
// the farthest distances reach real bytes, then the matches, and runs that
// overlap themselves.
std::vector<LhCommand> lhEveryCode(const LhScheme& scheme);
std::vector<LhCommand> lk7EveryCode();

// Commands that stand for `data`, matched greedily (the last place each
// three bytes were seen) within the limits of a method: matches of
// `shortest` to `longest` bytes, at most `farthest` back, never before the
// start. Enough for fixtures of any size that compress as real files do.
std::vector<LhCommand> lhCommandsOf(const std::string& data, unsigned shortest, unsigned longest,
                                    unsigned farthest);
