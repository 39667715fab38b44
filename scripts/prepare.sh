# Shared by run.sh, test.sh and bench.sh: installs what a fresh Debian 12 machine lacks, then
# configures and builds into build/. Sourced, not run. With editor_only=yes set before it
# (run.sh), only what the editor needs is installed and only the editor is built.

source scripts/packages.sh

# Building and running the editor: the tool chain, Qt, and the fonts of its windows.
editor_packages=(
    cmake
    make
    g++
    pkg-config
    qt6-base-dev
    qt6-base-dev-tools
    libgl-dev
    fonts-dejavu-core
    fonts-wine
)

# The tests besides: they check the desktop entry, the AppStream file and the Debian package
# (scdoc builds the man pages the package holds, lintian checks the package).
test_packages=(
    desktop-file-utils
    appstream
    dpkg-dev
    file
    scdoc
    lintian
)

build_dir=${BUILD_DIR:-build}
if [ "${editor_only:-}" = yes ]; then
    ensure_packages "${editor_packages[@]}"
    build_targets=(--target vorrin-tarvo)
else
    ensure_packages "${editor_packages[@]}" "${test_packages[@]}"
    build_targets=()
fi
cmake -S . -B "$build_dir" ${CMAKE_ARGS:-} >/dev/null
cmake --build "$build_dir" --parallel "$(nproc)" "${build_targets[@]}"
