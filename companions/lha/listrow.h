#pragma once
// The text of l's and v's rows and totals, appended digit by digit: at a
// million members printf's parsing and a floating-point ratio a row were a
// third of l. The columns are those of the printf formats they replace
// ("%10llu %10llu %5.1f%% %04u-%02u-%02u %02u:%02u:%02u %-5.5s %04X ").
#include <cstddef>
#include <cstdint>
#include <string>

#include "catalogue/lzhheader.h"

// `packed` in hundreds of `original` to a tenth, five columns or more and
// '%' ("%5.1f%%" of 100.0 * packed / original, rounded alike), or "  ****"
// for an empty original.
void appendRatio(std::string& out, uint64_t packed, uint64_t original);
// A row up to its name: sizes, ratio, stamp, method and CRC; v adds the
// header level and the system byte. `size` is what x makes of the member.
void appendListRow(std::string& out, const MemberHeader& m, uint64_t size, bool verbose);
// The totals row's sizes and ratio, then "N member(s)" and the line's end.
void appendListTotals(std::string& out, uint64_t original, uint64_t packed, size_t count);
