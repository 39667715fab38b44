#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite without a display.
# --sanitize: the same suite built with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
# The presets (CMakePresets.json) hold the build trees, their options and the sanitizers'
# settings for the tests.
preset=default
if [ "${1:-}" = --sanitize ]; then
    preset=asan
fi
source scripts/prepare.sh
exec ctest --preset "$preset" --parallel "$(nproc)"
