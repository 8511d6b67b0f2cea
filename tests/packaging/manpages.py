"""The man pages: they render without a warning, hold their sections and
what those must name, and list every key of the programs' key maps.

The keys come from the key-map tables in the sources, so a key added there
and not to the man page fails here. A key counts as listed when its name is
set in bold in the page's key list, as every key term is.

Environment (ctest sets it): LZH_SOURCE the source tree.
"""
import os
import re
import subprocess
import sys
import unittest
from pathlib import Path

SOURCE = Path(os.environ.get("LZH_SOURCE", Path(__file__).resolve().parents[2]))
MAN = SOURCE / "man"

SECTIONS = ["NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "ENVIRONMENT", "FILES", "EXIT STATUS", "EXAMPLES",
            "SEE ALSO"]

# Per page: the sections it has, and the words set in bold in some of them.
PAGES = {
    "lzhbrowse.1": {
        "sections": SECTIONS[:4] + ["KEYS"] + SECTIONS[4:],
        "bold": {
            "OPTIONS": ["--list", "--crc", "--help", "--version"],
            "ENVIRONMENT": ["TMPDIR", "PRINTER", "LPDEST", "COMSPEC", "TERM"],
            "FILES": ["$TMPDIR/lzhbrowse.XXXXXX", "/usr/libexec/lzhbrowse/"],
            "SEE ALSO": ["kopran", "LHA", "lhasa", "lp", "dosbox"],
        },
        "italic": {"OPTIONS": ["archive", "barAttr", "listAttr", "rows", "hotKeyAttr", "cursorAttr", "archiver"]},
    },
    "kopran.1": {
        "sections": SECTIONS[:4] + ["KEYS"] + SECTIONS[4:],
        "bold": {"OPTIONS": ["--help"], "ENVIRONMENT": ["TERM"], "SEE ALSO": ["lzhbrowse"]},
        "italic": {"OPTIONS": ["file", "barAttr", "listAttr", "rows", "hotKeyAttr", "cursorAttr"]},
    },
    "LHA.1": {
        "sections": SECTIONS,
        "bold": {"OPTIONS": ["e", "x", "d", "l", "v", "/m", "-m", "@"], "SEE ALSO": ["lzhbrowse", "lhasa"]},
        "italic": {"OPTIONS": ["target/", "file", "listfile"]},
    },
}

OVERSTRUCK = re.compile(r"((?:([^\x08\n])\x08\2)+)")  # bold
UNDERLINED = re.compile(r"((?:_\x08[^\x08\n])+)")  # italic


def render(page, *options):
    """The page as groff's terminal output with overstruck bold and
    underlined italics, and what groff said on standard error."""
    done = subprocess.run(["groff", "-man", "-Tutf8", "-P-c", "-rLL=100n", *options, str(MAN / page)],
                          capture_output=True, text=True, env={**os.environ, "LC_ALL": "C.UTF-8"})
    return done.returncode, done.stdout, done.stderr


def plain(text):
    return re.sub(r".\x08", "", text)


def runs(pattern, text):
    """The bold (or italic) pieces of `text`, each split at ", " so that a
    tag like "F10, Alt-X" gives both keys."""
    pieces = []
    for match in pattern.finditer(text):
        pieces.extend(plain(match.group(1)).split(", "))
    return pieces


def split_at(lines, is_heading):
    """Heading -> the lines below it, up to the next heading; "" holds the
    lines before the first heading."""
    parts, current = {"": []}, ""
    for line in lines:
        heading = plain(line)
        if is_heading(line, heading):
            current = heading.strip()
            parts[current] = []
        else:
            parts[current].append(line)
    return parts


def sections(rendered):
    """The page's sections; the running head before NAME is left out."""
    parts = split_at(rendered.splitlines(), lambda line, text: re.fullmatch(r"[A-Z][A-Z ]*", text) is not None)
    del parts[""]
    return parts


def subsections(lines):
    return split_at(lines, lambda line, text: re.fullmatch(r"   \S.*", text) is not None and "\x08" in line)


def man_name(key):
    """How the man page names a KeyCode of the source's Key namespace."""
    if m := re.fullmatch(r"Alt([A-Z])", key):
        return "Alt-" + m.group(1)
    if m := re.fullmatch(r"Ctrl([A-Z][a-z]*)", key):
        return "Ctrl-" + m.group(1)
    if re.fullmatch(r"F\d+|Up|Down|Left|Right|Home|End|PgUp|PgDn|Enter|Space|Esc|Tab|Backspace|Ins|Del", key):
        return key
    return None


def key_map(source, table):
    """The keys of the table `table` in `source`: Key:: names and
    character literals, in the order they stand there."""
    text = (SOURCE / source).read_text()
    body = re.search(r"\b" + table + r"\[\]\s*=\s*\{(.*?)\n\};", text, re.S)
    assert body, f"no table {table} in {source}"
    return re.findall(r"\{\s*(?:Key::(\w+)|'(.)')\s*,", body.group(1))


def missing_keys(keys, listed):
    missing = []
    for name, char in keys:
        shown = char or man_name(name)
        if shown is None:
            missing.append(f"Key::{name} (no man page name for it)")
        elif shown not in listed:
            missing.append(shown)
    return missing


class Rendering(unittest.TestCase):
    def test_groff_and_man_render_every_page_without_a_warning(self):
        for page in PAGES:
            with self.subTest(page=page):
                status, _, errors = render(page, "-ww", "-z")
                self.assertEqual((status, errors), (0, ""))
                done = subprocess.run(["man", "--warnings", "-l", "-P", "cat", str(MAN / page)],
                                      capture_output=True, text=True,
                                      env={**os.environ, "LC_ALL": "C.UTF-8", "MANWIDTH": "80"})
                self.assertEqual((done.returncode, done.stderr), (0, ""))
                self.assertIn("NAME", done.stdout)

    def test_every_page_has_its_sections_in_order(self):
        for page, want in PAGES.items():
            with self.subTest(page=page):
                self.assertEqual(list(sections(render(page)[1])), want["sections"])

    def test_sections_name_what_they_describe(self):
        for page, want in PAGES.items():
            parts = sections(render(page)[1])
            for style, pattern in (("bold", OVERSTRUCK), ("italic", UNDERLINED)):
                for section, words in want[style].items():
                    found = runs(pattern, "\n".join(parts[section]))
                    for word in words:
                        with self.subTest(page=page, section=section, word=word):
                            self.assertIn(word, found)


class Keys(unittest.TestCase):
    def test_lzhbrowse_lists_every_key_of_the_list_screen(self):
        keys = key_map("src/app/keymap.cpp", "kKeyMap")
        self.assertIn(("Enter", ""), keys)
        # Esc is the key the loop ends on, ahead of the table.
        keys.append(("Esc", ""))
        # The code a click on the highlighted row gives: the mouse's part.
        keys.remove(("LeftClickOnCursor", ""))
        keys_section = subsections(sections(render("lzhbrowse.1")[1])["KEYS"])
        listed = runs(OVERSTRUCK, "\n".join(keys_section["The list screen"]))
        self.assertEqual(missing_keys(keys, listed), [])
        mouse = " ".join(plain("\n".join(keys_section["The mouse"])).split())
        self.assertIn("click the highlighted row again to mark or unmark it", mouse)

    def test_kopran_lists_every_key_of_the_viewer(self):
        keys = key_map("companions/kopran/viewer.cpp", "kKeyMap")
        self.assertIn(("Esc", ""), keys)
        # The keys stand before the mouse's subsection.
        keys_section = subsections(sections(render("kopran.1")[1])["KEYS"])
        listed = runs(OVERSTRUCK, "\n".join(keys_section[""]))
        self.assertEqual(missing_keys(keys, listed), [])

    def test_a_key_left_out_of_the_page_is_reported(self):
        self.assertEqual(missing_keys([("F9", ""), ("AltC", ""), ("", "+"), ("Weird", "")], ["F9"]),
                         ["Alt-C", "+", "Key::Weird (no man page name for it)"])


if __name__ == "__main__":
    unittest.main(verbosity=2)
