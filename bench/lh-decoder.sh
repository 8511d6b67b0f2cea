#!/usr/bin/env bash
# Our -lh4- to -lh7- decoder against liblhasa's on the same members: one
# archive per method jlha writes (-lh5-, -lh6-, -lh7-) from about 60 MB of
# text (40 MB of C headers and documentation, 20 MB of base64), plus the
# corpus's long -lh4-, -lh6- and -lh7- archives when present;
# bench_lhdecoder decodes each archive's members with both, alternately,
# and prints the medians and the ratio.
#   bench/lh-decoder.sh [BUILD_DIR [RUNS]]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
runs=${2:-11}
shared=${LZH_SHARED:-$(cd .. && pwd)/shared}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DLZH_BENCH=ON -DLZH_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc 2>/dev/null || echo 2)" --target bench_lhdecoder >/dev/null
command -v jlha >/dev/null || { echo "bench: jlha is missing" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/lh-decoder-XXXXXX")
trap 'rm -rf "$work"' EXIT
find /usr/include /usr/share/doc -type f \( -name '*.h' -o -name '*.txt' \) 2>/dev/null | sort | head -4000 |
  xargs cat 2>/dev/null | head -c 40000000 >"$work/src.txt" || true
head -c 15000000 /dev/urandom | base64 -w 76 >"$work/b64.txt"
for m in 5 6 7; do
  (cd "$work" && jlha a2o${m}q "lh$m.lzh" src.txt b64.txt >/dev/null)
done
archives=("$work"/lh5.lzh "$work"/lh6.lzh "$work"/lh7.lzh)
[[ -d $shared/corpus ]] && archives+=("$shared"/corpus/lha_amiga_122/lh4_long.lzh
  "$shared"/corpus/lha_unix114i/lh6_long.lzh "$shared"/corpus/lha_unix114i/lh7_long.lzh)
"$build/bin/bench_lhdecoder" --runs "$runs" "${archives[@]}"
