#!/usr/bin/env bash
# Installs what is missing (Tiled, the peer editor; Xvfb; Qt 5's headers for Tiled's first-paint
# hook; valgrind, whose callgrind counts instructions; fontconfig's fc-cache; xdotool, which
# drives the editor, and xcb's headers for the window manager's ping), builds the
# benchmarks in Release, installs the editor into a staging folder, starts a private Xvfb and
# runs them: prints the table of figures, a save's round trips (counted on a FUSE volume,
# which needs root) and the window's longest stalls during Save, Load and Test Level (the
# installed editor driven under the Xvfb), and writes all three into bench/RESULTS.md. Extra
# arguments go to vorrin-bench (--pairs N, --render-pairs N, --chooser-pairs N, --stall-runs N;
# --only trips or --only stalls for that part alone).
set -euo pipefail
cd "$(dirname "$0")"

source scripts/packages.sh
ensure_packages tiled xvfb qtbase5-dev valgrind fontconfig xdotool libxcb1-dev

preset=bench # CMakePresets.json: Release, VORRIN_BENCHMARKS, in build-bench/
source scripts/prepare.sh >&2

# The editor as installed, its window fonts' folder cached as the package's postinst caches it
# (the folder's links reach Wine's fonts through share/wine, as they do under /usr).
stage="$build_dir/stage"
cmake --install "$build_dir" --prefix "$stage" >/dev/null
ln -sfn /usr/share/wine "$stage/share/wine"
fc-cache "$stage/share/vorrin-tarvo/fonts"

source scripts/xvfb.sh
start_xvfb 1280x1024

"$build_dir/bench/vorrin-bench" --results bench/RESULTS.md --display "$xvfb_display" \
    --editor "$stage/bin/vorrin-tarvo" "$@"
