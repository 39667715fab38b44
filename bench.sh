#!/usr/bin/env bash
# Installs what is missing (Tiled, the peer editor; Xvfb; Qt 5's headers for Tiled's first-paint
# hook; valgrind, whose callgrind counts instructions; fontconfig's fc-cache), builds the
# benchmarks in Release, installs the editor into a staging folder, starts a private Xvfb and
# runs them: prints the table of figures and writes bench/RESULTS.md. Extra arguments go to
# vorrin-bench (--pairs N, --render-pairs N, --chooser-pairs N).
set -euo pipefail
cd "$(dirname "$0")"

source scripts/packages.sh
ensure_packages tiled xvfb qtbase5-dev valgrind fontconfig

preset=bench # CMakePresets.json: Release, VORRIN_BENCHMARKS, in build-bench/
source scripts/prepare.sh >&2

# The editor as installed, its window fonts' folder cached as the package's postinst caches it
# (the folder's links reach Wine's fonts through share/wine, as they do under /usr).
stage="$build_dir/stage"
cmake --install "$build_dir" --prefix "$stage" >/dev/null
ln -sfn /usr/share/wine "$stage/share/wine"
fc-cache "$stage/share/vorrin-tarvo/fonts"

# Xvfb picks a free display and writes its number once it accepts clients.
display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null; rm -f "$display_file"' EXIT
for _ in $(seq 100); do
    [ -s "$display_file" ] && break
    sleep 0.1
done
[ -s "$display_file" ] || { echo "bench.sh: Xvfb did not start" >&2; exit 1; }

"$build_dir/bench/vorrin-bench" --results bench/RESULTS.md --display ":$(head -1 "$display_file")" \
    --editor "$stage/bin/vorrin-tarvo" "$@"
