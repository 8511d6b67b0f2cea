#!/usr/bin/env bash
# Sets up, builds and opens the bundled sample archive (or the archive given).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/setup.sh"
"$here/scripts/build.sh" build >/dev/null
exec "$here/build/bin/lzhbrowse" "${@:-$here/samples/SAMPLE.LZH}"
