#!/usr/bin/env bash
# Installs what is missing, builds and runs every test headless; then builds
# the same suite with AddressSanitizer and UndefinedBehaviorSanitizer in a
# folder of its own and runs it again. Any finding fails the run.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/setup.sh"
(cd "${MARV_BUILD_DIR:-$here/build}" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)")

sanitized=${MARV_SANITIZED_BUILD_DIR:-$here/build-asan}
# The build runs tools of its own (the template files, the postal dictionary):
# they run sanitized too.
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:hard_rss_limit_mb=3072
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$here/scripts/lsan.supp
cmake -S "$here" -B "$sanitized" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMARV_SANITIZE=ON >/dev/null
cmake --build "$sanitized" -j"$(nproc)"
# The Access reader's address-space limit leaves a sanitized program no room
# to start: this run lifts it.
cd "$sanitized"
MARV_READER_MEMORY_MB=0 QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
