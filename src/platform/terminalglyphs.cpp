#include "platform/terminalglyphs.h"

#include <algorithm>
#include <iterator>

namespace {

struct GlyphRow {
    char32_t glyph;
    TerminalGlyph look;
};

// Sorted by code point. The double and mixed lines of CP437 have no ACS of
// their own: they take the single line of the same shape.
constexpr GlyphRow kGlyphs[] = {
    {0x00A3, {'}', 'L'}},  // £
    {0x00B0, {'f', 'o'}},  // °
    {0x00B1, {'g', 0}},    // ±
    {0x00B7, {'~', '.'}},  // ·
    {0x03C0, {'{', 'n'}},  // π
    {0x2022, {'~', 'o'}},  // •
    {0x2190, {',', '<'}},  // ←
    {0x2191, {'-', '^'}},  // ↑
    {0x2192, {'+', '>'}},  // →
    {0x2193, {'.', 'v'}},  // ↓
    {0x2219, {'~', '.'}},  // ∙
    {0x2260, {'|', 0}},    // ≠
    {0x2264, {'y', '<'}},  // ≤
    {0x2265, {'z', '>'}},  // ≥
    {0x2500, {'q', '-'}},  // ─
    {0x2502, {'x', '|'}},  // │
    {0x250C, {'l', '+'}},  // ┌
    {0x2510, {'k', '+'}},  // ┐
    {0x2514, {'m', '+'}},  // └
    {0x2518, {'j', '+'}},  // ┘
    {0x251C, {'t', '+'}},  // ├
    {0x2524, {'u', '+'}},  // ┤
    {0x252C, {'w', '+'}},  // ┬
    {0x2534, {'v', '+'}},  // ┴
    {0x253C, {'n', '+'}},  // ┼
    {0x2550, {'q', '='}},  // ═
    {0x2551, {'x', '|'}},  // ║
    {0x2552, {'l', '+'}},  // ╒
    {0x2553, {'l', '+'}},  // ╓
    {0x2554, {'l', '+'}},  // ╔
    {0x2555, {'k', '+'}},  // ╕
    {0x2556, {'k', '+'}},  // ╖
    {0x2557, {'k', '+'}},  // ╗
    {0x2558, {'m', '+'}},  // ╘
    {0x2559, {'m', '+'}},  // ╙
    {0x255A, {'m', '+'}},  // ╚
    {0x255B, {'j', '+'}},  // ╛
    {0x255C, {'j', '+'}},  // ╜
    {0x255D, {'j', '+'}},  // ╝
    {0x255E, {'t', '+'}},  // ╞
    {0x255F, {'t', '+'}},  // ╟
    {0x2560, {'t', '+'}},  // ╠
    {0x2561, {'u', '+'}},  // ╡
    {0x2562, {'u', '+'}},  // ╢
    {0x2563, {'u', '+'}},  // ╣
    {0x2564, {'w', '+'}},  // ╤
    {0x2565, {'w', '+'}},  // ╥
    {0x2566, {'w', '+'}},  // ╦
    {0x2567, {'v', '+'}},  // ╧
    {0x2568, {'v', '+'}},  // ╨
    {0x2569, {'v', '+'}},  // ╩
    {0x256A, {'n', '+'}},  // ╪
    {0x256B, {'n', '+'}},  // ╫
    {0x256C, {'n', '+'}},  // ╬
    {0x2580, {0, '#'}},    // ▀
    {0x2584, {0, '#'}},    // ▄
    {0x2588, {'0', '#'}},  // █
    {0x258C, {0, '#'}},    // ▌
    {0x2590, {0, '#'}},    // ▐
    // The three shades: the checkerboard is the one shade every VT100 set
    // has (xterm's has no board of squares).
    {0x2591, {'a', ':'}},  // ░
    {0x2592, {'a', ':'}},  // ▒
    {0x2593, {'a', '#'}},  // ▓
    {0x25A0, {'0', '#'}},  // ■
    {0x25B2, {'-', '^'}},  // ▲
    {0x25BA, {'+', '>'}},  // ►
    {0x25BC, {'.', 'v'}},  // ▼
    {0x25C4, {',', '<'}},  // ◄
    {0x2666, {'`', '+'}},  // ♦
};

static_assert(std::is_sorted(std::begin(kGlyphs), std::end(kGlyphs),
                             [](const GlyphRow& a, const GlyphRow& b) { return a.glyph < b.glyph; }));

}  // namespace

TerminalGlyph terminalGlyph(char32_t c) {
    const auto* row = std::lower_bound(std::begin(kGlyphs), std::end(kGlyphs), c,
                                       [](const GlyphRow& r, char32_t glyph) { return r.glyph < glyph; });
    if (row == std::end(kGlyphs) || row->glyph != c) return {0, 0};
    return row->look;
}
