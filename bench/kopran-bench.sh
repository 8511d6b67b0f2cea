#!/usr/bin/env bash
# kopran on a generated 1 GB text file in a pseudo-terminal: the time to the
# first screen and to End, beside `wc -l` of the same file, and the time to
# find the file's last line from its first page; then the first screen
# beside `less -n`'s, when less is there.
#   bench/kopran-bench.sh [BUILD_DIR [SIZE_MB [RUNS [ascii|sjis]]]]
# BUILD_DIR (default build-bench) is configured and built RelWithDebInfo.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
size_mb=${2:-1024}
runs=${3:-5}
kind=${4:-ascii}
scripts/build.sh "$build" -DLZH_TESTS=OFF
file=$(mktemp "${TMPDIR:-/tmp}/kopran-bench-XXXXXX")
trap 'rm -f "$file"' EXIT
python3 bench/kopran-pty.py generate "$file" "$size_mb" "$kind"
python3 bench/kopran-pty.py time "$build/bin/kopran" "$file" "$runs"
python3 bench/kopran-pty.py search "$build/bin/kopran" "$file" "the end" "$runs"
if command -v less >/dev/null; then
  python3 bench/kopran-pty.py less "$build/bin/kopran" "$file" $((2 * runs + 1))
fi
