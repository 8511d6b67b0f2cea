# Sourced by the LHA benchmarks: timeit NAME PREPARE COMMAND... runs each
# command with hyperfine (no shell, one warm-up, $runs runs, PREPARE before
# each) and prints every median, then the first command's against each
# other's; $work holds the JSON. Without hyperfine a loop of `date` stamps
# stands in.
# peak_kb COMMAND... prints the peak resident memory of one run in KiB.
# install_missing COMMAND:PACKAGE... installs the packages whose command is
# not there, quietly, through sudo when not root; a failed install is left
# for the benchmark's own checks to report.

timeit() {  # name, prepare, command...
  local name=$1 prepare=$2; shift 2
  if command -v hyperfine >/dev/null; then
    hyperfine -N --runs "$runs" --warmup 1 --prepare "$prepare" --export-json "$work/$name.json" "$@" | \
      grep -E "Time|±|faster|slower|^ +[0-9.]+ ±" || true
    python3 - "$work/$name.json" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))["results"]
for one in r:
    print(f"  median {one['median']*1000:8.1f} ms  {one['command'][:70]}")
for other in r[1:]:
    print(f"  median {r[0]['median']*1000:.1f} ms vs {other['median']*1000:.1f} ms ({other['command'][:40]}): "
          f"ratio {r[0]['median']/other['median']:.2f}")
PY
  else
    for command in "$@"; do
      local start end
      start=$(date +%s.%N)
      for _ in $(seq "$runs"); do sh -c "$prepare"; sh -c "$command" >/dev/null; done
      end=$(date +%s.%N)
      echo "  $command: $(echo "($end - $start) * 1000 / $runs" | bc -l | cut -c1-7) ms a run"
    done
  fi
}

peak_kb() {
  /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F: '/Maximum resident set size/ {gsub(/ /, "", $2); print $2}'
}

install_missing() {
  local need=() pair sudo=""
  for pair in "$@"; do
    command -v "${pair%%:*}" >/dev/null || need+=("${pair#*:}")
  done
  [ ${#need[@]} -gt 0 ] || return 0
  [[ $(id -u) -ne 0 ]] && sudo="sudo"
  $sudo apt-get install -y -qq "${need[@]}" >/dev/null 2>&1 || true
}
