# The Debian package that CPack makes from this build: its name, control
# fields and files; unpacked with dpkg -x into a scratch root, its browser
# lists the sample and its archiver reads it.
#
# Environment (ctest sets it): LZH_BUILD the build folder, LZH_BIN its
# programs, LZH_SOURCE the source tree, LZH_VERSION the project's version.
. "$(dirname "$0")/../e2e/lib.sh"

command -v dpkg >/dev/null 2>&1 || e2e_skip "not a Debian system"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/lzh-deb.XXXXXX") || e2e_fail "no scratch directory"
trap 'rm -rf "$scratch"' EXIT
sample="$LZH_SOURCE/samples/SAMPLE.LZH"

cpack --config "$LZH_BUILD/CPackConfig.cmake" -G DEB -B "$scratch/out" >"$scratch/log" 2>&1 || {
    cat "$scratch/log"
    e2e_fail "cpack -G DEB failed"
}
arch=$(dpkg --print-architecture)
deb="$scratch/out/lzhbrowse_${LZH_VERSION}_$arch.deb"
[ -f "$deb" ] || e2e_fail "no $(basename "$deb"), but: $(ls "$scratch/out")"

field() { dpkg-deb -f "$deb" "$1"; }
for pair in "Package=lzhbrowse" "Version=$LZH_VERSION" "Architecture=$arch" "Section=utils" \
    "Priority=optional" "Suggests=dosbox, cups-bsd"; do
    name=${pair%%=*}
    [ "$(field "$name")" = "${pair#*=}" ] || e2e_fail "$name is '$(field "$name")', not '${pair#*=}'"
done
field Maintainer | grep -q '^[^<]* <[^>]*@[^>]*>$' || e2e_fail "Maintainer '$(field Maintainer)' is no name and address"
[ "$(field Description | head -n 1)" = "full-screen terminal browser for LZH archives" ] ||
    e2e_fail "Description starts '$(field Description | head -n 1)'"
# The Depends line comes from the shared libraries the programs link.
depends=$(field Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//')
for library in libc6 libncursesw6 liblhasa0; do
    printf '%s\n' "$depends" | grep -qx "$library" || e2e_fail "Depends '$(field Depends)' lacks $library"
done

dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $1, $2, $6 }' | sort -k3 >"$scratch/files"
cat >"$scratch/expected" <<'FILES'
-rwxr-xr-x root/root ./usr/bin/lzhbrowse
-rwxr-xr-x root/root ./usr/libexec/lzhbrowse/LHA
-rwxr-xr-x root/root ./usr/libexec/lzhbrowse/kopran
-rw-r--r-- root/root ./usr/share/doc/lzhbrowse/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/lzhbrowse/copyright
-rw-r--r-- root/root ./usr/share/man/man1/LHA.1.gz
-rw-r--r-- root/root ./usr/share/man/man1/kopran.1.gz
-rw-r--r-- root/root ./usr/share/man/man1/lzhbrowse.1.gz
FILES
diff "$scratch/expected" "$scratch/files" >"$scratch/diff" || e2e_fail "the package holds other files: $(cat "$scratch/diff")"

# Debian's own checker finds no error in the package (its warnings are
# for the maintainer to weigh; an error would keep it out of an archive).
if command -v lintian >/dev/null 2>&1; then
    # Its temporary files go in the scratch folder, which the test removes.
    TMPDIR="$scratch" lintian --tag-display-limit 0 "$deb" >"$scratch/lintian" 2>&1
    grep '^E: ' "$scratch/lintian" >"$scratch/errors" && e2e_fail "lintian: $(cat "$scratch/errors")"
fi
[ "$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/lzhbrowse/changelog.gz | gzip -dc | head -n 1)" = \
    "lzhbrowse ($LZH_VERSION) unstable; urgency=medium" ] || e2e_fail "the changelog does not start with this version"
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/lzhbrowse/copyright | grep -q '^License: Expat$' ||
    e2e_fail "the copyright file names no MIT (Expat) licence"

root="$scratch/root"
dpkg -x "$deb" "$root" || e2e_fail "dpkg -x failed"
"$root/usr/bin/lzhbrowse" --list "$sample" >"$scratch/installed" || e2e_fail "the packaged browser cannot list the sample"
"$LZH_BIN/lzhbrowse" --list "$sample" >"$scratch/built"
[ -s "$scratch/installed" ] && cmp -s "$scratch/built" "$scratch/installed" ||
    e2e_fail "the packaged browser lists the sample otherwise"
[ "$("$root/usr/bin/lzhbrowse" --version)" = "lzhbrowse $LZH_VERSION" ] ||
    e2e_fail "the packaged browser says '$("$root/usr/bin/lzhbrowse" --version)'"
"$root/usr/libexec/lzhbrowse/LHA" l "$sample" >"$scratch/lha" || e2e_fail "the packaged LHA cannot list the sample"
grep -q ' README\.TXT$' "$scratch/lha" || e2e_fail "the packaged LHA does not list README.TXT"
echo "debian package: passed"
