#!/usr/bin/env bash
# Our -lh5-/-lh7- encoder at each effort against LHa for UNIX and jlha, per
# file of the compression set (../shared/compress-corpus): packed bytes,
# archive bytes and seconds (median of RUNS), then whether every archiver
# at hand tests our archives good. LHa for UNIX is built from its source
# for this bench alone (give the folder of a checkout of
# github:jca02266/lha as LHA_SOURCE, third argument); without it, or
# without jlha, that column is left out.
#   bench/lh-encoder.sh [BUILD_DIR [RUNS [LHA_SOURCE]]]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
runs=${2:-5}
lha_source=${3:-${LHA_SOURCE:-}}
shared=${LZH_SHARED:-$(cd .. && pwd)/shared}
set_dir=$shared/compress-corpus
[[ -d $set_dir ]] || { echo "bench: $set_dir is missing" >&2; exit 2; }

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DLZH_BENCH=ON -DLZH_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc 2>/dev/null || echo 2)" --target bench_lhencoder >/dev/null
export LC_ALL=C
work=$(mktemp -d "${TMPDIR:-/tmp}/lh-encoder-XXXXXX")
trap 'rm -rf "$work"' EXIT

# LHa for UNIX has an autoconf build; the bench needs only its program,
# so its sources are compiled directly with the settings of a glibc system.
lha_unix=""
if [[ -n $lha_source && -f $lha_source/src/lharc.c ]]; then
  mkdir -p "$work/lha-inc"
  cat >"$work/lha-inc/config.h" <<'H'
#define STDC_HEADERS 1
#define HAVE_STRCHR 1
#define HAVE_MEMCPY 1
#define HAVE_MEMSET 1
#define HAVE_MEMMOVE 1
#define HAVE_STRDUP 1
#define HAVE_STRCASECMP 1
#define HAVE_BASENAME 1
#define HAVE_DECL_BASENAME 1
#define HAVE_MKSTEMP 1
#define HAVE_UTIME_H 1
#define HAVE_UTIMES 1
#define HAVE_UNISTD_H 1
#define HAVE_UINT64_T 1
#define HAVE_SYS_PARAM_H 1
#define HAVE_PWD_H 1
#define HAVE_GRP_H 1
#define HAVE_MKTIME 1
#define HAVE_LIMITS_H 1
#define HAVE_LCHOWN 1
#define HAVE_INTTYPES_H 1
#define HAVE_STDINT_H 1
#define HAVE_GETPWUID 1
#define HAVE_GETPWNAM 1
#define HAVE_GETGRNAM 1
#define HAVE_GETGRGID 1
#define HAVE_FTRUNCATE 1
#define HAVE_FNMATCH_H 1
#define HAVE_DIRENT_H 1
#define HAVE_VSNPRINTF 1
#define HAVE_UID_T 1
#define HAVE_GID_T 1
#define HAVE_SSIZE_T 1
#define HAVE_FTELLO 1
#define HAVE_FSEEKO 1
#define HAVE_STRUCT_STAT_ST_INO 1
#define HAVE_STRING_H 1
#define HAVE_STDLIB_H 1
#define HAVE_TIME_H 1
#define HAVE_SYS_TIME_H 1
#define TIME_WITH_SYS_TIME 1
#define HAVE_GETTIMEOFDAY 1
#define GETTIMEOFDAY_HAS_2ND_ARG 1
#define HAVE_SYS_STAT_H 1
#define HAVE_FCNTL_H 1
#define HAVE_LOCALE_H 1
#define RETSIGTYPE void
#define SIZEOF_OFF_T 8
#define SIZEOF_LONG 8
#define _HAVE_SANE_QUAD_ 1
#define PLATFORM "linux"
#define LHA_CONFIGURE_OPTIONS ""
#define DEFAULT_LZHUFF_METHOD LZHUFF5_METHOD_NUM
#define ADDITIONAL_SUFFIXES ""
#define MULTIBYTE_FILENAME 1
#define STRCHR_8BIT_CLEAN 1
#define PACKAGE_VERSION "bench"
#define PACKAGE_NAME "LHa for UNIX"
#define PACKAGE_STRING "LHa for UNIX (bench)"
H
  srcs=$(sed -n '/^lha_SOURCES/,/^[^ \t]*$/p' "$lha_source/src/Makefile.am" | tr ' \\\t' '\n\n\n' | grep '\.c$' |
    sed "s|^|$lha_source/src/|")
  # shellcheck disable=SC2086
  if gcc -O2 -w -DHAVE_CONFIG_H -I"$work/lha-inc" -I"$lha_source/src" -DEUC -DSUPPORT_LH7 \
    -o "$work/lha-unix" $srcs 2>"$work/lha-build.log"; then
    lha_unix=$work/lha-unix
  else
    echo "bench: LHa for UNIX did not build (see below); left out" >&2
    tail -5 "$work/lha-build.log" >&2
  fi
fi
command -v jlha >/dev/null || echo "bench: jlha is missing; left out" >&2

median() { sort -g | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }
# Seconds of one run of a command, to the millisecond.
seconds() {
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}
# The packed bytes of an archive's one member (level 0, 1 or 2 header).
packed_of() {
  python3 - "$1" <<'PY'
import struct, sys
d = open(sys.argv[1], 'rb').read()
packed = struct.unpack('<I', d[7:11])[0]
if d[20] == 1:  # the extended headers are counted in the packed size
    at = d[0] + 2
    size = struct.unpack('<H', d[at - 2:at])[0]
    while size:
        packed -= size
        at += size
        size = struct.unpack('<H', d[at - 2:at])[0]
print(packed)
PY
}
# A peer's archive of FILE by METHOD digit: "packed archive seconds".
peer() {
  local tool=$1 file=$2 m=$3 out=$work/peer.lzh times=()
  for ((r = 0; r < runs; r++)); do
    rm -f "$out"
    case $tool in
      lha) times+=("$(cd "$set_dir" && seconds "$lha_unix" "-ao${m}q" "$out" "$file")") ;;
      jlha) times+=("$(cd "$set_dir" && seconds jlha "ao${m}q" "$out" "$file")") ;;
    esac
  done
  echo "$(packed_of "$out") $(stat -c %s "$out") $(printf '%s\n' "${times[@]}" | median)"
}

testers=()
[[ -n $lha_unix ]] && testers+=("LHa:$lha_unix -t")
command -v jlha >/dev/null && testers+=("jlha:jlha t")
command -v lhasa >/dev/null && testers+=("lhasa:lhasa t")
command -v 7z >/dev/null && testers+=("7z:7z t")
command -v bsdtar >/dev/null && testers+=("bsdtar:bsdtar -tf")
command -v lsar >/dev/null && testers+=("unar:lsar -t")

printf '| file | method | ours default | ours best | LHa | jlha |\n|---|---|---|---|---|---|\n' >"$work/table"
failures=0
for path in "$set_dir"/*; do
  file=$(basename "$path")
  for m in 5 7; do
    row="| $file | lh$m"
    lha_header=0
    [[ -n $lha_unix ]] && lha_line=$(peer lha "$file" "$m") && read -r lp la lt <<<"$lha_line" && lha_header=$((la - lp))
    for effort in default best; do
      read -r _ _ _ packed secs archive < <("$build/bin/bench_lhencoder" --runs "$runs" --archive "$work" "lh$m" "$effort" "$path")
      # As archive bytes: our stream under the header LHa writes for the file.
      [[ $lha_header -gt 0 ]] && archive=$((packed + lha_header))
      row+=" | $archive ($packed) ${secs}s"
      for t in "${testers[@]}"; do
        name=${t%%:*} cmd=${t#*:}
        # shellcheck disable=SC2086
        $cmd "$work/$file.lh$m.$effort.lzh" >/dev/null 2>&1 || { echo "bench: $name fails $file.lh$m.$effort.lzh" >&2; failures=$((failures + 1)); }
      done
    done
    if [[ -n $lha_unix ]]; then row+=" | $la ($lp) ${lt}s"; else row+=" | -"; fi
    if command -v jlha >/dev/null; then read -r jp ja jt <<<"$(peer jlha "$file" "$m")"; row+=" | $ja ($jp) ${jt}s"; else row+=" | -"; fi
    echo "$row |" >>"$work/table"
  done
done
cat "$work/table"
echo
echo "archive bytes (packed bytes) and median seconds of $runs runs; ours under LHa's header for the file when LHa ran."
echo "testers: ${testers[*]%%:*}; failures: $failures"
exit $((failures > 0))
