#!/usr/bin/env bash
# Builds a reading fuzzer with clang (libFuzzer, AddressSanitizer, UBSan) in build-fuzz/ (the
# preset fuzz), from the same CMake source lists as the editor, and runs it on its seeds.
# ./fuzz/run.sh [map] [libFuzzer flags], for example
# ./fuzz/run.sh -runs=10000000 -jobs=2 -workers=2    (the level reader)
# ./fuzz/run.sh map -max_total_time=600             (Tiled maps and tilesets)
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/packages.sh
ensure_packages clang libclang-rt-14-dev cmake make pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev \
    zlib1g-dev libzstd-dev

out=build-fuzz
cmake --preset fuzz >/dev/null
target=level_fuzzer
if [ "${1:-}" = map ]; then
    target=map_fuzzer
    shift
fi
cmake --build --preset fuzz --parallel "$(nproc)" --target "$target"
mkdir -p "$out/corpus" "$out/corpus-map" "$out/artifacts"
# New finds go to the build folder's corpus; the seeds stay as committed.
if [ "$target" = map_fuzzer ]; then
    # Seeds: the map fixtures (real Tiled output) and hand-made hostile maps.
    exec "$out/fuzz/map_fuzzer" -artifact_prefix="$out/artifacts/" -dict=fuzz/map.dict \
        "$out/corpus-map" tests/fixtures/map fuzz/map-corpus "$@"
fi
exec "$out/fuzz/level_fuzzer" -artifact_prefix="$out/artifacts/" "$out/corpus" fuzz/corpus "$@"
