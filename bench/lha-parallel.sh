#!/usr/bin/env bash
# LHA x and t of a lh5 archive of /usr/include made with jlha, against 7z and
# lhasa, run alternately; then the same on two cores (taskset), against an
# earlier LHA when BASELINE names its binary. Goals: x and t at most 0.6
# times 7z's median on 8 or more cores; on two cores no slower than before.
#   bench/lha-parallel.sh [BUILD_DIR [RUNS]]
#   BASELINE=/path/to/old/LHA bench/lha-parallel.sh
# BUILD_DIR (default build-bench) is configured RelWithDebInfo; only LHA is
# built. Needs lhasa and jlha (jlha-utils); hyperfine and 7z (p7zip-full)
# are installed when missing and apt works.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
runs=${2:-10}
baseline=${BASELINE:-}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLZH_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc 2>/dev/null || echo 2)" --target LHA >/dev/null
lha=$(cd "$build/bin" && pwd)/LHA

source bench/timing.sh
install_missing hyperfine:hyperfine 7z:p7zip-full
for tool in lhasa jlha; do
  command -v "$tool" >/dev/null || { echo "bench: $tool is missing" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/lha-parallel-XXXXXX")
trap 'rm -rf "$work"' EXIT

# The headers without their symbolic links, which LHA does not extract (its
# status would say so, and hyperfine stops at a failing command).
cp -a /usr/include "$work/include"
find "$work/include" -type l -delete
(cd "$work" && jlha a2o5q "$work/include.lzh" include >/dev/null)
rm -rf "$work/include"
echo "archive: $(du -m "$work/include.lzh" | cut -f1) MB, $("$lha" l "$work/include.lzh" | tail -1)"
echo "cores: $(nproc)"

cleanup="rm -rf $work/out-lha $work/out-7z $work/out-lhasa $work/out-old && mkdir $work/out-lhasa"
x=("$lha x $work/include.lzh $work/out-lha/")
t=("$lha t $work/include.lzh")
if command -v 7z >/dev/null; then
  x+=("7z x -y -bd -o$work/out-7z $work/include.lzh")
  t+=("7z t -bd $work/include.lzh")
else
  echo "bench: 7z is missing, compared with lhasa alone"
fi
x+=("lhasa xqw=$work/out-lhasa $work/include.lzh")
t+=("lhasa tq $work/include.lzh")

echo "== x on all cores: LHA, then the others"
goal x "0.6 (7z)"
timeit x "$cleanup" "${x[@]}"
echo "== t on all cores: LHA, then the others"
goal t "0.6 (7z)"
timeit t "true" "${t[@]}"

if command -v taskset >/dev/null && [[ $(nproc) -ge 2 ]]; then
  two="taskset -c 0,1"
  x2=("$two $lha x $work/include.lzh $work/out-lha/")
  t2=("$two $lha t $work/include.lzh")
  if [[ -n $baseline ]]; then
    x2+=("$two $baseline x $work/include.lzh $work/out-old/")
    t2+=("$two $baseline t $work/include.lzh")
  fi
  command -v 7z >/dev/null && x2+=("$two 7z x -y -bd -o$work/out-7z $work/include.lzh") && \
    t2+=("$two 7z t -bd $work/include.lzh")
  echo "== x on two cores: LHA, then ${baseline:+the baseline, }the others"
  timeit x2 "$cleanup" "${x2[@]}"
  echo "== t on two cores: LHA, then ${baseline:+the baseline, }the others"
  timeit t2 "true" "${t2[@]}"
fi
print_table
