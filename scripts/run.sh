#!/usr/bin/env bash
# Sets up, builds and opens the bundled sample archive (or the archive given).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
echo "run: checking the Debian packages the build needs (scripts/setup.sh)"
"$here/scripts/setup.sh"
echo "run: building lzhbrowse, kopran and LHA into build/ (the first build takes a few minutes)"
"$here/scripts/build.sh" build --target lzhbrowse kopran LHA
echo "run: opening ${*:-$here/samples/SAMPLE.LZH}"
exec "$here/build/bin/lzhbrowse" "${@:-$here/samples/SAMPLE.LZH}"
