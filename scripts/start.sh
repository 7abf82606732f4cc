#!/usr/bin/env bash
# Installs what is missing, builds the program with what it needs (the
# Access reader, the plugins, the data files and the postal dictionary; not
# the tests) and starts it.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/setup.sh" program
exec "${MARV_BUILD_DIR:-$here/build}/bin/PrjMarvS"
