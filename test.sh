#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite without a display.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/prepare.sh
export QT_QPA_PLATFORM=offscreen
cd "$build_dir"
exec ctest --output-on-failure --parallel "$(nproc)"
