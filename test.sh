#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite without a display.
# --sanitize: the same suite built with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
if [ "${1:-}" = --sanitize ]; then
    export BUILD_DIR=${BUILD_DIR:-build-asan}
    export CMAKE_ARGS="${CMAKE_ARGS:-} -DVORRIN_SANITIZE=ON"
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
fi
source scripts/prepare.sh
export QT_QPA_PLATFORM=offscreen
cd "$build_dir"
exec ctest --output-on-failure --parallel "$(nproc)"
