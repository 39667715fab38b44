#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks in Release and runs them: prints the table
# of figures and writes bench/RESULTS.md. Extra arguments go to vorrin-bench (--runs N).
set -euo pipefail
cd "$(dirname "$0")"

source scripts/packages.sh
ensure_packages libbenchmark-dev

export BUILD_DIR=${BUILD_DIR:-build-bench}
export CMAKE_ARGS="${CMAKE_ARGS:-} -DCMAKE_BUILD_TYPE=Release -DVORRIN_BENCHMARKS=ON -DBUILD_TESTING=OFF"
source scripts/prepare.sh >&2
export QT_QPA_PLATFORM=offscreen
exec "$build_dir/bench/vorrin-bench" --results bench/RESULTS.md "$@"
