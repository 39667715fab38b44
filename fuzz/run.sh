#!/usr/bin/env bash
# Builds the level reading fuzzer with clang (libFuzzer, AddressSanitizer, UBSan) in a build
# tree of its own, from the same CMake source lists as the editor, and runs it on the seed
# corpus. ./fuzz/run.sh [libFuzzer flags], for example
# ./fuzz/run.sh -runs=10000000 -jobs=2 -workers=2
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/packages.sh
ensure_packages clang libclang-rt-14-dev cmake make pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev

out=${FUZZ_DIR:-build-fuzz}
CXX=clang++ cmake -S . -B "$out" -DVORRIN_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$out" --parallel "$(nproc)" --target level_fuzzer
mkdir -p "$out/corpus" "$out/artifacts"
# New finds go to the build folder's corpus; the seeds in fuzz/corpus stay as committed.
exec "$out/fuzz/level_fuzzer" -artifact_prefix="$out/artifacts/" "$out/corpus" fuzz/corpus "$@"
