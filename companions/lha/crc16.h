#pragma once
// The CRC-16 of LZH members (polynomial 0x8005 reflected, start 0).
#include <cstddef>
#include <cstdint>

uint16_t updateCrc16(uint16_t crc, const void* bytes, size_t count);
