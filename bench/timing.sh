# Sourced by the LHA benchmarks: timeit NAME PREPARE COMMAND... runs each
# command with hyperfine (no shell, one warm-up, $runs runs, PREPARE before
# each) and prints every median, then the first command's against each
# other's; $work holds the JSON, and each pair becomes a row of the table
# that print_table prints at the end (figure, ours, the peer's, the ratio,
# user and system times, and the goal that `goal NAME RATIO` set for NAME).
# Without hyperfine a loop of `date` stamps stands in.
# peak_kb COMMAND... prints the peak resident memory of one run in KiB.
# install_missing COMMAND:PACKAGE... installs the packages whose command is
# not there, quietly, through sudo when not root; a failed install is left
# for the benchmark's own checks to report.

timeit() {  # name, prepare, command...
  local name=$1 prepare=$2; shift 2
  if command -v hyperfine >/dev/null; then
    hyperfine -N --runs "$runs" --warmup 1 --prepare "$prepare" --export-json "$work/$name.json" "$@" | \
      grep -E "Time|±|faster|slower|^ +[0-9.]+ ±" || true
    python3 - "$work/$name.json" "$name" "$work/figures.tsv" <<'PY'
import json, os, sys
r = json.load(open(sys.argv[1]))["results"]
for one in r:
    print(f"  median {one['median']*1000:8.1f} ms  {one['command'][:70]}")
for other in r[1:]:
    print(f"  median {r[0]['median']*1000:.1f} ms vs {other['median']*1000:.1f} ms ({other['command'][:40]}): "
          f"ratio {r[0]['median']/other['median']:.2f}")

def label(command, first):
    words = command.split()
    if words[0] == "taskset":  # taskset -c LIST COMMAND...
        words = words[3:]
    if words[0] == "sh":
        return "cp + sync"
    name = os.path.basename(words[0])
    if name == os.path.basename(first) and words[0] != first:
        name += " (baseline)"
    verb = words[1].split("=")[0] if len(words) > 1 and not words[1].startswith("/") else ""
    if any(word.startswith("@") for word in words):
        verb += " @list"
    return f"{name} {verb}".strip()

first = r[0]["command"].split()
first = first[3] if first[0] == "taskset" else first[0]
with open(sys.argv[3], "a") as table:
    for other in r[1:]:
        table.write("\t".join([sys.argv[2], label(r[0]["command"], first), f"{r[0]['median']*1000:.1f}",
                               f"{r[0]['user']*1000:.0f}", f"{r[0]['system']*1000:.0f}",
                               label(other["command"], first), f"{other['median']*1000:.1f}",
                               f"{other['user']*1000:.0f}", f"{other['system']*1000:.0f}",
                               f"{r[0]['median']/other['median']:.2f}"]) + "\n")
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

goal() {  # name, ratio: the goal printed beside NAME's rows
  printf '%s\t%s\n' "$1" "$2" >>"$work/goals.tsv"
}

# The rows of every timeit so far as one Markdown table, with the machine's
# cores: what bench/README.md keeps of the last run.
print_table() {
  [ -f "$work/figures.tsv" ] || return 0
  echo
  echo "== $(date -u +%F), $(nproc) cores ($(nproc --all) in the machine), load $(cut -d' ' -f1-3 /proc/loadavg), medians of $runs runs"
  python3 - "$work/figures.tsv" "$work/goals.tsv" <<'PY'
import os, sys
goals = {}
if os.path.exists(sys.argv[2]):
    for line in open(sys.argv[2]):
        name, ratio = line.rstrip("\n").split("\t")
        goals[name] = ratio
print("| figure | ours | median | user, sys | peer | median | user, sys | ratio | goal |")
print("|---|---|---|---|---|---|---|---|---|")
for line in open(sys.argv[1]):
    name, ours, med, user, sys_, peer, pmed, puser, psys, ratio = line.rstrip("\n").split("\t")
    print(f"| {name} | {ours} | {med} ms | {user}, {sys_} ms | {peer} | {pmed} ms | {puser}, {psys} ms | {ratio} | "
          f"{goals.get(name, '')} |")
PY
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
