#!/usr/bin/env bash
# Installs what is missing, builds and starts the program.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/setup.sh"
exec "${MARV_BUILD_DIR:-$here/build}/bin/PrjMarvS"
