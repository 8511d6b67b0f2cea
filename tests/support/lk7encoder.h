#pragma once
// A small encoder of LHark's -lk7- for tests: the commands are chosen by the
// test (so that it reaches exactly the length and distance codes it means
// to), and each block gets Huffman codes from its own symbol counts.
//
//   std::vector<Lk7Command> commands = {lk7Literal('A'), lk7Match(514, 1)};
//   std::string packed = lk7Pack(commands);        // the member's data
//   std::string bytes = lk7Unpack(commands);       // what it decodes to
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct Lk7Command {
    unsigned length = 0;    // 0: a literal; else a match of 3 to 514 bytes
    unsigned distance = 0;  // a match's: 1 (the byte before) to 65536
    uint8_t literal = 0;
};
Lk7Command lk7Literal(uint8_t byte);
Lk7Command lk7Match(unsigned length, unsigned distance);

// A length or distance as its code: the symbol and the extra bits after it.
struct Lk7Code {
    unsigned symbol;
    unsigned extraBits;
    unsigned extra;
};
// Lengths 3 to 514 (514 as code 288); distances 1 to 65536. Others throw
// std::invalid_argument.
Lk7Code lk7LengthCode(unsigned length);
Lk7Code lk7DistanceCode(unsigned distance);

// The packed stream, in blocks of at most commandsPerBlock commands.
std::string lk7Pack(const std::vector<Lk7Command>& commands, size_t commandsPerBlock = 0xFFFF);
// What the commands stand for, a byte at a time; before the start the
// window holds spaces.
std::string lk7Unpack(const std::vector<Lk7Command>& commands);

// A fixture that uses every length and distance code at both ends of its
// range: a match before the start, 66,000 varied literals (so that the far
// distances reach real bytes), then the matches, and runs that overlap
// themselves.
std::vector<Lk7Command> lk7EveryCode();
