#!/usr/bin/env bash
# Regenerates samples/SAMPLE.LZH with jlha (Debian package jlha-utils): a
# made-up DOS software collection of 60-odd members in a few directories,
# packed with -lh5-, -lh6-, -lh7- and stored -lh0-, header levels 0, 1 and 2,
# dated from 1989 to 2024. Every file is written by this script, so the
# archive comes out the same on every run.
#   samples/make-sample.sh [OUTPUT]   (default samples/SAMPLE.LZH)
set -euo pipefail
export TZ=UTC LC_ALL=C  # the Unix times of level-2 headers must not depend on the zone
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here/SAMPLE.LZH}
command -v jlha >/dev/null || { echo "make-sample.sh: jlha not found (apt-get install jlha-utils)" >&2; exit 1; }

tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
cd "$tree"
mkdir -p DOCS SRC/LIB GAMES UTILS DATA

seed() { printf %s "$1" | cksum | cut -d' ' -f1; }
# Program files: a DOS header and a body that looks like code, not text.
program() {  # program NAME BYTES
  { printf 'MZ\x90\x00\x03\x00\x00\x00\x04\x00\x00\x00\xff\xff\x00\x00'
    awk -v n="$2" -v seed="$(seed "$1")" 'BEGIN { s = seed * 7919; for (i = 0; i < n; i++) { s = (s * 1103515245 + 12345) % 2147483648; printf "%c", 32 + (int(s / 65536) % 95) } }'
  } > "$1"
}
com() {  # com NAME BYTES: a .COM starts with a jump
  { printf '\xe9\x1d\x01'
    awk -v n="$2" -v seed="$(seed "$1")" 'BEGIN { s = seed; for (i = 0; i < n; i++) { s = (s * 69069 + 1) % 4294967296; printf "%c", 33 + (int(s / 16777216) % 90) } }'
  } > "$1"
}
lines() {  # lines NAME COUNT TEXT...: numbered lines of text
  local name=$1 count=$2; shift 2
  awk -v n="$count" -v t="$*" 'BEGIN { for (i = 1; i <= n; i++) printf "%4d  %s\r\n", i, t }' > "$name"
}
dos() { sed 's/$/\r/' > "$1"; }  # text with DOS line ends

dos README.TXT <<'EOF'
SAMPLE.LZH - a sample archive for lzhbrowse
===========================================

This archive holds a small, made-up collection of DOS software, so that
there is something to look at when trying lzhbrowse:

    lzhbrowse samples/SAMPLE.LZH

The list shows one member per row: its name, size, date, time, method
and directory. Try these keys:

    Up, Down, PgUp, PgDn,
    Home, End          move the highlight
    Space, +, -        mark and unmark members
    F9                 switch the last column between directory and CRC
    Enter              view the highlighted member (try this file)
    F10                extract members
    Esc                leave

Typing the first letters of a name jumps to the next member whose name
starts with them.

The members were packed with different methods (-lh5-, -lh6-, -lh7- and
stored -lh0-) and header levels, and carry dates from 1989 to 2024, so the
list shows every form of row. The programs in GAMES and UTILS are not real
programs: do not run them.
EOF

dos MANUAL.TXT <<'EOF'
LZHBROWSE - USER'S MANUAL
=========================

1. Starting

   lzhbrowse ARCHIVE [BAR LIST ROWS HOTKEY CURSOR [ARCHIVER]]

   ARCHIVE is the LZH file to browse. The five numbers that may follow
   choose the colours of the key line, the list, the hot keys and the
   highlight, and the screen height; they are given all together or not
   at all. ARCHIVER names the archiver program to run (LHA by default).

2. The list screen

   Row 1 is the key line. Below it stand the members of the archive, one
   per row, in the order in which they are stored. The last column shows
   each member's directory, or its CRC after F9 or Alt-C (Alt-H goes back).
   The scroll bar on the right shows where the page stands in the list.
   The bottom row shows the archive's path.

3. Moving

   Up and Down move one row, PgUp and PgDn one page, Home and End to the
   first and the last member. Typing the start of a name finds the next
   member whose name starts so.

4. Marking

   Space marks or unmarks the highlighted member and moves on; + and Right
   mark, - and Left unmark; Ctrl-Right marks all, Ctrl-Left unmarks all.
   Alt-K or F6 opens the Mark menu.

5. Working with members

   Enter       view the highlighted member
   F7, Alt-R   run the highlighted member (a program or a batch file)
   F10, Alt-X  extract the marked, the highlighted or all members
   F2, Alt-D   delete the highlighted or the marked members
   F8, Alt-P   print the list

   Extracting and deleting are done by the archiver, which runs on the
   whole screen; press a key when it has finished.

6. Leaving

   Esc ends the program.
EOF

dos INSTALL.BAT <<'EOF'
@ECHO OFF
REM Installs the sample collection into C:\SAMPLE
IF "%1"=="" GOTO USAGE
MD %1\SAMPLE
LHA x SAMPLE.LZH %1\SAMPLE\
ECHO Installed into %1\SAMPLE.
GOTO END
:USAGE
ECHO Usage: INSTALL drive:
:END
EOF
dos AUTOEXEC.BAT <<'EOF'
@ECHO OFF
PROMPT $P$G
PATH C:\DOS;C:\UTILS;C:\LHA
SET TEMP=C:\TEMP
LH C:\DOS\MOUSE.COM
EOF
dos FILE_ID.DIZ <<'EOF'
SAMPLE COLLECTION v1.0
Games, utilities and
sources for DOS.
EOF
program SETUP.EXE 3000
com RUN.COM 700

for n in 1 2 3 4 5 6 7 8; do
  lines "DOCS/CHAPTER$n.TXT" $((40 + n * 15)) "Chapter $n: the quick brown fox jumps over the lazy dog."
done
dos DOCS/FAQ.TXT <<'EOF'
Frequently asked questions

Q: Why are the names in capitals?
A: The files come from DOS, where names are eight characters, a dot and
   three more, and are shown in capitals.

Q: What do -lh5-, -lh6- and -lh7- mean?
A: They name the compression method; -lh0- means the file is stored as
   it is, and -lhd- marks a directory.
EOF
lines DOCS/HISTORY.TXT 120 "Version history entry: fixed a bug, added a feature, wrote the docs."
lines DOCS/LICENSE.TXT 60 "Permission is granted to copy this sample freely."
lines DOCS/ORDER.FRM 25 "Name: ____________  Address: ______________________"

for f in MAIN INPUT SCREEN FILES ARCHIVE MENU MOUSE PRINT; do
  lines "SRC/$f.C" 90 "/* $f.C */ int ${f,,}_step(int n) { return n + 1; }"
  lines "SRC/$f.H" 12 "extern int ${f,,}_step(int n);"
done
dos SRC/MAKEFILE <<'EOF'
CC = bcc
CFLAGS = -ml -O
OBJS = main.obj input.obj screen.obj files.obj archive.obj menu.obj mouse.obj print.obj
browse.exe: $(OBJS)
	$(CC) $(CFLAGS) -ebrowse.exe $(OBJS) lib\util.lib
EOF
for f in STRING LIST ALLOC CRC16 DOSTIME; do
  lines "SRC/LIB/$f.C" 70 "/* library: $f */ unsigned ${f,,}(unsigned x) { return x * 31u; }"
done
lines SRC/LIB/UTIL.H 20 "unsigned util_function(unsigned x);"

program GAMES/TETRIS.EXE 4000
program GAMES/SNAKE.EXE 2500
com GAMES/MINES.COM 1200
lines GAMES/HISCORE.DAT 10 "PLAYER    99999"
lines GAMES/GAMES.TXT 30 "Press F1 in any game for help; Esc leaves the game."

for f in DIRSORT UNDEL SYSINFO; do program "UTILS/$f.EXE" 1800; done
for f in CLS BEEP WAIT TYPE2 CHOICE; do com "UTILS/$f.COM" 400; done
dos UTILS/UTILS.TXT <<'EOF'
DIRSORT.EXE  sorts directory entries     CLS.COM     clears the screen
UNDEL.EXE    brings back deleted files   BEEP.COM    sounds the speaker
SYSINFO.EXE  shows the machine           WAIT.COM    waits for a key
EOF

for f in SALES93 SALES94 SALES99 SALES00 SALES01 STOCK; do
  lines "DATA/$f.CSV" 40 "$f,1993,north,1200,south,800,east,450,west,990"
done
lines DATA/PHONE.DAT 50 "SMITH JOHN          555-0100"

# Dates: the collection grew from 1989 to 2024; a few share a day.
i=0
while IFS= read -r f; do
  case "$f" in
    ./DOCS/*)  d="1993-0$((i % 9 + 1))-1$((i % 9)) 0$((i % 10)):$((10 + i % 50)):00" ;;
    ./SRC/LIB/*) d="2000-0$((i % 9 + 1))-2$((i % 8)) 1$((i % 10)):$((10 + i % 49)):2$((i % 10))" ;;
    ./SRC/*)   d="1999-12-$((10 + i % 20)) 23:$((10 + i % 49)):00" ;;
    ./GAMES/*) d="1989-0$((i % 9 + 1))-0$((i % 9 + 1)) 00:30:00" ;;
    ./UTILS/*) d="1995-1$((i % 3)).$((10 + i % 18)) 13:00:00" ;;
    ./DATA/*)  d="20$((10 + i % 15))-0$((i % 9 + 1))-15 12:15:$((i % 60))" ;;
    *)         d="2024-03-0$((i % 9 + 1)) 09:4$((i % 10)):00" ;;
  esac
  touch -d "${d/./-}" "$f"
  i=$((i + 1))
done < <(find . -type f | sort)
touch -d '1993-01-01 00:00:00' DOCS SRC SRC/LIB GAMES UTILS DATA

# Built inside the work tree: jlha leaves a .bak beside an archive it updates.
packed="$tree/SAMPLE.LZH"
add() { jlha "$@" >/dev/null; }
add a1o5 "$packed" README.TXT MANUAL.TXT INSTALL.BAT AUTOEXEC.BAT FILE_ID.DIZ
add a0z "$packed" SETUP.EXE RUN.COM
add a2o6 "$packed" DOCS/*
add a1o7 "$packed" SRC/*.C SRC/*.H SRC/MAKEFILE
add a2o7 "$packed" SRC/LIB
add a1o5 "$packed" GAMES/*.TXT GAMES/*.DAT
add a1z "$packed" GAMES/*.EXE GAMES/*.COM
add a0o5 "$packed" UTILS/*
add a2o6 "$packed" DATA
mv "$packed" "$out"
echo "$out: $(stat -c %s "$out") bytes"
