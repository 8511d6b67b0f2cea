#!/usr/bin/env bash
# Configures and builds into build/ (or the folder given as $1), everything
# or, after --target, only the targets named; any other words after the
# folder are extra CMake options. The build shows its own progress.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift || true
options=()
targets=()
while [[ $# -gt 0 ]]; do
  if [[ "$1" == --target ]]; then
    shift
    targets=("$@")
    break
  fi
  options+=("$1")
  shift
done
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null
if [[ ${#targets[@]} -gt 0 ]]; then
  cmake --build "$dir" -j"$jobs" --target "${targets[@]}"
else
  cmake --build "$dir" -j"$jobs"
fi
