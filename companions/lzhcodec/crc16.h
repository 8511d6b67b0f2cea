#pragma once
// The CRC-16 of LZH members (the ARC CRC: polynomial 0xA001 reflected,
// starting at 0), 32 bytes a step.
#include <cstddef>
#include <cstdint>

// Continues `crc` over `count` bytes; start with 0.
uint16_t crc16Update(uint16_t crc, const uint8_t* bytes, size_t count);
