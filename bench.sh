#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks in Release and runs them: prints the table
# of figures and writes bench/RESULTS.md. Extra arguments go to vorrin-bench (--runs N).
set -euo pipefail
cd "$(dirname "$0")"

packages=(libbenchmark-dev)
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
        || missing+=("$package")
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}" >&2
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

export BUILD_DIR=${BUILD_DIR:-build-bench}
export CMAKE_ARGS="${CMAKE_ARGS:-} -DCMAKE_BUILD_TYPE=Release -DVORRIN_BENCHMARKS=ON -DBUILD_TESTING=OFF"
source scripts/prepare.sh >&2
export QT_QPA_PLATFORM=offscreen
exec "$build_dir/bench/vorrin-bench" --results bench/RESULTS.md "$@"
