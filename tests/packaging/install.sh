# `cmake --install` into a scratch prefix: the browser in bin/, its
# companions in libexec/lzhbrowse/, the man pages where man finds them. The
# installed browser lists the sample, and in a terminal it views a member
# through the installed archiver and viewer, which it finds only there.
#
# Environment (ctest sets it): LZH_BUILD the build folder, LZH_BIN its
# programs, LZH_SOURCE the source tree.
. "$(dirname "$0")/../e2e/lib.sh"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/lzh-install.XXXXXX") || e2e_fail "no scratch directory"
trap 'rm -rf "$scratch"' EXIT
prefix="$scratch/prefix"
sample="$LZH_SOURCE/samples/SAMPLE.LZH"

cmake --install "$LZH_BUILD" --prefix "$prefix" >"$scratch/log" 2>&1 || {
    cat "$scratch/log"
    e2e_fail "cmake --install failed"
}

(cd "$prefix" && find . ! -type d | sort) >"$scratch/files"
cat >"$scratch/expected" <<'FILES'
./bin/lzhbrowse
./libexec/lzhbrowse/LHA
./libexec/lzhbrowse/kopran
./share/doc/lzhbrowse/changelog.gz
./share/doc/lzhbrowse/copyright
./share/man/man1/LHA.1.gz
./share/man/man1/kopran.1.gz
./share/man/man1/lzhbrowse.1.gz
FILES
diff "$scratch/expected" "$scratch/files" >"$scratch/diff" || e2e_fail "the install holds other files: $(cat "$scratch/diff")"
for program in bin/lzhbrowse libexec/lzhbrowse/LHA libexec/lzhbrowse/kopran; do
    [ -x "$prefix/$program" ] || e2e_fail "$program is not executable"
done

# man finds each page under the prefix, and it is the page as written.
for page in lzhbrowse kopran LHA; do
    found=$(man --manpath="$prefix/share/man" -w "$page" 2>/dev/null)
    [ "$found" = "$prefix/share/man/man1/$page.1.gz" ] || e2e_fail "man finds '$found' for $page"
    gzip -dc "$found" | cmp -s - "$LZH_SOURCE/man/$page.1" || e2e_fail "the installed $page.1 differs from man/$page.1"
done

"$prefix/bin/lzhbrowse" --list "$sample" >"$scratch/installed" || e2e_fail "the installed browser cannot list the sample"
"$LZH_BIN/lzhbrowse" --list "$sample" >"$scratch/built"
[ -s "$scratch/installed" ] && cmp -s "$scratch/built" "$scratch/installed" ||
    e2e_fail "the installed browser lists the sample otherwise"

command -v tmux >/dev/null 2>&1 || {
    echo "install: passed without the terminal part (no tmux)"
    exit 0
}
e2e_init
trap 'e2e_cleanup; rm -rf "$scratch"' EXIT
mkdir "$scratch/run" && cp "$sample" "$scratch/run/" && cd "$scratch/run" || e2e_fail "no run directory"
e2e_start "$prefix/bin/lzhbrowse" SAMPLE.LZH
e2e_wait_for "README.TXT"
e2e_send Enter
e2e_wait_for "SAMPLE.LZH - a sample archive for lzhbrowse"
e2e_send Escape
e2e_wait_gone "SAMPLE.LZH - a sample archive for lzhbrowse"
e2e_wait_for "F10 XTRACT"
e2e_send Escape
status=$(e2e_wait_exit)
[ "$status" = 0 ] || e2e_fail "the installed lzhbrowse ended with status $status"
echo "install: passed"
