#!/usr/bin/env bash
# LHA x and t of stored members against an earlier LHA: 200 MB of random
# bytes in four members that jlha stores (-lh0-, level 2), and the 100,000
# small stored members bench_reader writes (level 1, 16 to 215 bytes, two
# thirds in directories). Without a baseline only this LHA is timed.
#   BASELINE=/path/to/old/LHA bench/lha-stored.sh [BUILD_DIR [RUNS]]
# BUILD_DIR (default build-bench) is configured RelWithDebInfo with the
# benchmarks; hyperfine is installed when missing.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
runs=${2:-10}
baseline=${BASELINE:-}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLZH_BENCH=ON -DLZH_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc 2>/dev/null || echo 2)" --target bench_reader LHA >/dev/null
lha=$(cd "$build/bin" && pwd)/LHA
command -v jlha >/dev/null || { echo "bench: jlha is missing" >&2; exit 2; }
source bench/timing.sh
install_missing hyperfine:hyperfine

work=$(mktemp -d "${TMPDIR:-/tmp}/lha-stored-XXXXXX")
trap 'rm -rf "$work"' EXIT

mkdir "$work/src"
for i in 1 2 3 4; do head -c 50000000 /dev/urandom >"$work/src/data$i.bin"; done
(cd "$work/src" && jlha a2zq "$work/big.lzh" ./* >/dev/null)
rm -rf "$work/src"
"$build/bin/bench_reader" --members 100000 --write "$work/small.lzh" >/dev/null
for archive in big small; do
  echo "$archive.lzh: $(du -m "$work/$archive.lzh" | cut -f1) MB, $("$lha" l "$work/$archive.lzh" | tail -1)"
done

cleanup="rm -rf $work/out-new $work/out-old"
for archive in big small; do
  x=("$lha x $work/$archive.lzh $work/out-new/")
  t=("$lha t $work/$archive.lzh")
  if [[ -n $baseline ]]; then
    x+=("$baseline x $work/$archive.lzh $work/out-old/")
    t+=("$baseline t $work/$archive.lzh")
  fi
  echo "== x of $archive.lzh: LHA${baseline:+, then the baseline}"
  timeit "x-$archive" "$cleanup" "${x[@]}"
  echo "== t of $archive.lzh: LHA${baseline:+, then the baseline}"
  timeit "t-$archive" "true" "${t[@]}"
done
