#!/usr/bin/env bash
# Builds the level reading fuzzer with clang (libFuzzer, AddressSanitizer, UBSan) outside the
# normal build, and runs it on the seed corpus. ./fuzz/run.sh [libFuzzer flags], for example
# ./fuzz/run.sh -runs=10000000 -jobs=2 -workers=2
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/packages.sh
ensure_packages clang libclang-rt-14-dev qt6-base-dev pkg-config

out=${FUZZ_DIR:-build-fuzz}
mkdir -p "$out/corpus" "$out/artifacts"
# The reading code with coverage; the grid with the sanitizers only, since guiding mutations
# by SetNib's table search would only slow every execution down. Qt is used as installed.
sources=(fuzz/level_fuzzer.cpp src/files/leveltext.cpp src/files/plainfile.cpp src/files/failure.cpp)
flags=(-std=c++20 -O2 -g -Wall -Wextra -fno-omit-frame-pointer -fno-sanitize-recover=undefined
       -Isrc/files -Isrc/model $(pkg-config --cflags Qt6Core))
if [ ! -x "$out/level_fuzzer" ] || [ -n "$(find "${sources[@]}" src/model/levelgrid.cpp src/files/*.h src/model/*.h -newer "$out/level_fuzzer")" ]; then
    echo "Building $out/level_fuzzer"
    clang++ "${flags[@]}" -fsanitize=address,undefined -c src/model/levelgrid.cpp -o "$out/levelgrid.o"
    clang++ "${flags[@]}" -fsanitize=fuzzer,address,undefined "${sources[@]}" "$out/levelgrid.o" \
        $(pkg-config --libs Qt6Core) -o "$out/level_fuzzer"
fi
# New finds go to the build folder's corpus; the seeds in fuzz/corpus stay as committed.
exec "$out/level_fuzzer" -artifact_prefix="$out/artifacts/" "$out/corpus" fuzz/corpus "$@"
