#!/usr/bin/env bash
# A member of 4.5 GiB through LHA a and back: a sparse file (mostly zeros,
# a few MiB of text at its start and its end) is added at header level 2,
# which must carry its sizes in the 64-bit extended header; then LHA t,
# lhasa, 7z, bsdtar and unar (those installed) test it and LHA x extracts
# it, compared byte for byte with cmp. Too slow and too large for the test
# suite (it writes the archive and the extracted copy, a few GiB, to
# $TMPDIR): run it by hand.
#   bench/lha-huge-member.sh [BUILD_DIR [METHOD_SWITCH]]
# BUILD_DIR defaults to build-bench (RelWithDebInfo); METHOD_SWITCH to /o5.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
method=${2:-/o5}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLZH_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc 2>/dev/null || echo 2)" --target LHA >/dev/null
lha=$(cd "$build/bin" && pwd)/LHA

work=$(mktemp -d "${TMPDIR:-/tmp}/lha-huge-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/src" "$work/out"
huge="$work/src/huge.bin"
size=$((9 * 512 * 1024 * 1024))  # 4.5 GiB
seq 1 400000 >"$huge"
truncate -s $((size - 4000000)) "$huge"
seq 1 400000 | head -c 4000000 >>"$huge"
[ "$(stat -c %s "$huge")" -eq "$size" ] || { echo "bench: the sparse file is not 4.5 GiB" >&2; exit 1; }

start=$(date +%s.%N)
"$lha" a "$method" /h2 "$work/huge.lzh" "$work/src/" huge.bin
end=$(date +%s.%N)
echo "LHA a $method: $(echo "$end - $start" | bc) s, archive $(stat -c %s "$work/huge.lzh") bytes"
"$lha" v "$work/huge.lzh"
"$lha" t "$work/huge.lzh"
command -v lhasa >/dev/null && lhasa t "$work/huge.lzh"
command -v 7z >/dev/null && 7z t "$work/huge.lzh" | tail -4
command -v bsdtar >/dev/null && bsdtar -tvf "$work/huge.lzh"
command -v lsar >/dev/null && lsar -t "$work/huge.lzh"
"$lha" x /m "$work/huge.lzh" "$work/out/"
cmp "$huge" "$work/out/huge.bin" && echo "bench: extracted byte for byte"
