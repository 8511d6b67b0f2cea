#pragma once
// Printing the member list as UTF-8 text: the first 78 characters of each
// row, 56 rows a page.
#include <cstdint>

constexpr uint8_t kPrinterReady = 0x90;
constexpr int kPrintRowBytes = 78;
constexpr int kRowsPerPage = 56;
constexpr uint32_t kPrintNoticeTicks = 18;
