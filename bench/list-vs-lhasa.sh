#!/usr/bin/env bash
# Lists one generated archive of N members (default 100,000: small stored
# members, two thirds in directories) with `lzhbrowse --list`, `lhasa l` and
# `bsdtar tf`, best of RUNS each, and the peak memory of each from
# /usr/bin/time -v; then times readArchive alone (bench_reader).
#   bench/list-vs-lhasa.sh [BUILD_DIR [MEMBERS [RUNS]]]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
members=${2:-100000}
runs=${3:-10}

need=()
command -v lhasa >/dev/null || need+=(lhasa)
command -v bsdtar >/dev/null || need+=(libarchive-tools)
[ -x /usr/bin/time ] || need+=(time)
if [ ${#need[@]} -gt 0 ]; then
  apt-get install -y "${need[@]}" >/dev/null
fi

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DLZH_BENCH=ON -DLZH_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target bench_reader lzhbrowse >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
archive="$work/bench.lzh"
"$build/bin/bench_reader" --members "$members" --write "$archive"

# Best wall time in milliseconds of RUNS runs of a command, output discarded.
best_ms() {
  local best=""
  for _ in $(seq "$runs"); do
    local start end ms
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1 || true
    end=$(date +%s%N)
    ms=$(( (end - start) / 1000 ))
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
  done
  printf '%d.%03d' $((best / 1000)) $((best % 1000))
}

peak_kb() {
  /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F: '/Maximum resident set size/ {gsub(/ /, "", $2); print $2}'
}

lines() { "$@" 2>/dev/null | wc -l; }

printf '%-22s %12s %14s %10s\n' "lister" "best ms" "peak RSS KiB" "lines"
for lister in "$build/bin/lzhbrowse --list" "lhasa l" "bsdtar tf"; do
  # shellcheck disable=SC2086
  printf '%-22s %12s %14s %10s\n' "${lister##*/}" "$(best_ms $lister "$archive")" \
    "$(peak_kb $lister "$archive")" "$(lines $lister "$archive")"
done
"$build/bin/bench_reader" --members "$members" --runs 30
