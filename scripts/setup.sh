#!/usr/bin/env bash
# Installs what lzhbrowse needs from Debian's packages. Idempotent, and
# silent when everything is already there.
set -euo pipefail

packages=(
  g++ cmake make pkg-config       # the build
  libncurses-dev                  # the terminal
  liblhasa-dev                    # the LHA companion's decoder
  libgtest-dev tmux               # unit and end-to-end tests
  clang                           # the fuzz targets (libFuzzer)
  lhasa jlha-utils                # interoperability tests: the readers of
  p7zip-full libarchive-tools unar  # what LHA writes (7z, bsdtar, unar)
  openjdk-17-jdk-headless         # jLHA's encoders for the tests (java runs their source)
  dosbox                          # Run of DOS programs, and its test
  groff-base man-db python3       # the man pages and their test; the screenshots
  dpkg-dev file lintian           # the Debian package (dpkg-shlibdeps) and its check
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "setup: installing ${missing[*]}"
sudo=""
[[ $(id -u) -ne 0 ]] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
