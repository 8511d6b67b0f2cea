#!/usr/bin/env python3
"""Turns a tmux screen capture with its colours into an SVG picture of the
screen's cells, the way a PC's text mode showed them.

    tmux capture-pane -p -e -N | scripts/screen-svg.py [--title TEXT] >screen.svg

The capture's SGR colours are the terminal's ANSI colours, which the
program's presenter made from PC attributes: they are turned back into the
16 colours of the PC's palette. Every cell is 9 x 16 pixels, as in the PC's
80 x 25 text mode. The lines of the frames and the shades of the scroll bar
are drawn as shapes, so that they join from cell to cell whatever font the
viewer has; every other glyph is text, each character placed on its cell.
"""
import argparse
import re
import sys
import unicodedata
from xml.sax.saxutils import escape, quoteattr

COLS, ROWS = 80, 25
CELL_W, CELL_H = 9, 16
BASELINE = 12  # with the font size below, descenders stay inside the cell
FONT_SIZE = "14px"
FONT = "'DejaVu Sans Mono', 'Liberation Mono', Menlo, Consolas, monospace"

# The PC's 16 colours, by attribute value.
PALETTE = [
    "#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa", "#aa5500", "#aaaaaa",
    "#555555", "#5555ff", "#55ff55", "#55ffff", "#ff5555", "#ff55ff", "#ffff55", "#ffffff",
]
DEFAULT_FG, DEFAULT_BG = 7, 0

# The single-line box glyphs the screens are framed with: the arms each
# reaches out with (up, right, down, left).
BOX_ARMS = {
    "─": "-r-l", "│": "u-d-", "┌": "-rd-", "┐": "--dl", "└": "ur--", "┘": "u--l",
    "├": "urd-", "┤": "u-dl", "┬": "-rdl", "┴": "ur-l", "┼": "urdl",
}
# Blocks as the part of the cell they fill (x, y, width, height in cells).
BLOCKS = {"█": (0, 0, 1, 1), "▀": (0, 0, 1, 0.5), "▄": (0, 0.5, 1, 0.5), "▌": (0, 0, 0.5, 1), "▐": (0.5, 0, 0.5, 1)}
# Shades as the pixels of a 2 x 2 tile that carry the foreground.
SHADES = {"░": [(0, 0)], "▒": [(0, 0), (1, 1)], "▓": [(0, 0), (1, 0), (1, 1)]}

SGR = re.compile(r"\x1b\[([0-9;:]*)m")
# What an SGR code sets; blink and the rest have no place in a still picture.
SGR_SETS = {1: ("bold", True), 22: ("bold", False), 7: ("reverse", True), 27: ("reverse", False),
            39: ("fg", None), 49: ("bg", None)}
# The colour codes: the first of eight, what they set, its first colour.
SGR_COLOURS = [(30, "fg", 0), (90, "fg", 8), (40, "bg", 0), (100, "bg", 8)]


def pc_colour(ansi):
    """ANSI colour 0-15 to the PC's: the two have red and blue the other way
    round."""
    return (ansi & 8) | ((ansi & 1) << 2) | (ansi & 2) | ((ansi & 4) >> 2)


class Pen:
    def __init__(self):
        self.reset()

    def reset(self):
        self.fg, self.bg, self.bold, self.reverse = None, None, False, False

    def apply(self, params):
        codes = [int(p) if p else 0 for p in re.split(r"[;:]", params)] if params else [0]
        i = 0
        while i < len(codes):
            code = codes[i]
            if code in (38, 48):
                if i + 2 >= len(codes) or codes[i + 1] != 5 or codes[i + 2] > 15:
                    raise ValueError(f"colour outside the PC's 16: {params}")
                setattr(self, "fg" if code == 38 else "bg", codes[i + 2])
                i += 3
                continue
            self.set(code)
            i += 1

    def set(self, code):
        if code == 0:
            self.reset()
        elif code in SGR_SETS:
            setattr(self, *SGR_SETS[code])
        for first, attribute, colour in SGR_COLOURS:
            if first <= code < first + 8:
                setattr(self, attribute, code - first + colour)

    def colours(self):
        """(foreground, background) as PC colours. Bold is how an 8-colour
        terminal shows a bright foreground."""
        fg = DEFAULT_FG if self.fg is None else pc_colour(self.fg)
        bg = DEFAULT_BG if self.bg is None else pc_colour(self.bg)
        if self.bold and fg < 8:
            fg += 8
        return (bg, fg) if self.reverse else (fg, bg)


def cells(capture):
    """The screen as ROWS rows of COLS (glyph, fg, bg) cells. tmux writes
    only the changes of colour, from one line to the next too: the pen
    carries over."""
    pen = Pen()
    screen = []
    for line in capture.split("\n")[:ROWS]:
        row = []
        pieces = SGR.split(line)  # text, parameters, text, parameters, ..., text
        for i, piece in enumerate(pieces):
            if i % 2:
                pen.apply(piece)
                continue
            for glyph in piece:
                fg, bg = pen.colours()
                row.append((glyph, fg, bg))
                if unicodedata.east_asian_width(glyph) in "WF":
                    row.append(("", fg, bg))  # the wide glyph's second cell
        screen.append((row + [(" ", DEFAULT_FG, DEFAULT_BG)] * COLS)[:COLS])
    while len(screen) < ROWS:
        screen.append([(" ", DEFAULT_FG, DEFAULT_BG)] * COLS)
    return screen


def runs(row, key):
    """Maximal runs of neighbouring cells with the same key: (start, end, key)."""
    start = 0
    for x in range(1, COLS + 1):
        if x == COLS or key(row[x]) != key(row[start]):
            yield start, x, key(row[start])
            start = x


def backgrounds(screen):
    for y, row in enumerate(screen):
        for start, end, bg in runs(row, lambda cell: cell[2]):
            if bg != DEFAULT_BG:
                yield (f'<rect x="{start * CELL_W}" y="{y * CELL_H}" width="{(end - start) * CELL_W}" '
                       f'height="{CELL_H}" fill="{PALETTE[bg]}"/>')


# A line is 2 pixels thick, on whole pixels, so that the arms of
# neighbouring cells meet exactly: each arm runs from the edge over the
# middle of the cell.
LINE = 2
MID_X, MID_Y = (CELL_W - LINE) // 2, (CELL_H - LINE) // 2


def box_lines(glyph, x, y, colour):
    left, top = x * CELL_W, y * CELL_H
    arms = {
        "u": (left + MID_X, top, LINE, MID_Y + LINE),
        "d": (left + MID_X, top + MID_Y, LINE, CELL_H - MID_Y),
        "l": (left, top + MID_Y, MID_X + LINE, LINE),
        "r": (left + MID_X, top + MID_Y, CELL_W - MID_X, LINE),
    }
    path = "".join(f"M{ax} {ay}h{aw}v{ah}h-{aw}z" for ax, ay, aw, ah in (arms[a] for a in BOX_ARMS[glyph] if a != "-"))
    return f'<path d="{path}" fill="{PALETTE[colour]}"/>'


def shapes(screen):
    """The drawn glyphs, and the shade tiles they use."""
    drawn, tiles = [], set()
    for y, row in enumerate(screen):
        for x, (glyph, fg, _) in enumerate(row):
            if glyph in BOX_ARMS:
                drawn.append(box_lines(glyph, x, y, fg))
            elif glyph in BLOCKS:
                bx, by, bw, bh = BLOCKS[glyph]
                drawn.append(f'<rect x="{(x + bx) * CELL_W:g}" y="{(y + by) * CELL_H:g}" width="{bw * CELL_W:g}" '
                             f'height="{bh * CELL_H:g}" fill="{PALETTE[fg]}"/>')
            elif glyph in SHADES:
                tiles.add((glyph, fg))
                drawn.append(f'<rect x="{x * CELL_W}" y="{y * CELL_H}" width="{CELL_W}" height="{CELL_H}" '
                             f'fill="url(#{tile_id(glyph, fg)})"/>')
    return drawn, sorted(tiles)


def tile_id(glyph, colour):
    return f"shade{len(SHADES[glyph])}-{colour}"


def tile(glyph, colour):
    dots = "".join(f'<rect x="{dx}" y="{dy}" width="1" height="1"/>' for dx, dy in SHADES[glyph])
    return (f'<pattern id="{tile_id(glyph, colour)}" width="2" height="2" patternUnits="userSpaceOnUse">'
            f'<g fill="{PALETTE[colour]}">{dots}</g></pattern>')


def is_text(glyph):
    return glyph not in ("", " ", "\u00a0") and glyph not in BOX_ARMS and glyph not in BLOCKS and glyph not in SHADES


def texts(screen):
    """One text element per run of written glyphs in one colour, each glyph
    placed on its own cell."""
    for y, row in enumerate(screen):
        for start, end, (written, fg) in runs(row, lambda cell: (is_text(cell[0]), cell[1])):
            if not written:
                continue
            glyphs = [row[x][0] for x in range(start, end)]
            xs = " ".join(str(x * CELL_W) for x in range(start, end))
            yield f'<text x="{xs}" y="{y * CELL_H + BASELINE}" fill="{PALETTE[fg]}">{escape("".join(glyphs))}</text>'


def svg(screen, title):
    width, height = COLS * CELL_W, ROWS * CELL_H
    drawn, tiles = shapes(screen)
    parts = [
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
        f'viewBox="0 0 {width} {height}" role="img" aria-label={quoteattr(title)}>',
        f"<title>{escape(title)}</title>",
        "<defs>" + "".join(tile(glyph, colour) for glyph, colour in tiles) + "</defs>",
        # Cells meet without a seam only when their edges are not smoothed.
        '<g shape-rendering="crispEdges">',
        f'<rect width="{width}" height="{height}" fill="{PALETTE[DEFAULT_BG]}"/>',
        *backgrounds(screen),
        *drawn,
        "</g>",
        f'<g font-family="{FONT}" font-size="{FONT_SIZE}">',
        *texts(screen),
        "</g>",
        "</svg>",
    ]
    return "\n".join(parts) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--title", default="lzhbrowse", help="the picture's title")
    args = parser.parse_args()
    sys.stdout.write(svg(cells(sys.stdin.read()), args.title))


if __name__ == "__main__":
    main()
