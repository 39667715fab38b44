# Shared by run.sh, test.sh and bench.sh: installs what a fresh Debian 12 machine lacks, then
# configures and builds with a preset of CMakePresets.json (preset=NAME set before it; default
# when unset) and shows the configure summary. Sourced, not run. With editor_only=yes set
# before it (run.sh), only what the editor needs is installed and only the editor is built.

source scripts/packages.sh

# Building and running the editor: the tool chain, Qt, zlib and libpng (the configure step
# finds them for vorrin-level, which unpacks Tiled's compressed maps and writes PNG),
# fontconfig (the editor adds its window fonts' folder with it), the fonts of the editor's
# windows, and the MinGW-w64 cross compiler, which builds the Windows game launcher: through it
# Wine gives a Windows game the command line and show state the Windows editor gives it.
editor_packages=(
    cmake
    make
    g++
    pkg-config
    qt6-base-dev
    qt6-base-dev-tools
    libgl-dev
    zlib1g-dev
    libpng-dev
    libfontconfig-dev
    fonts-dejavu-core
    fonts-wine
    g++-mingw-w64-x86-64-posix
)

# The tests besides: they check the desktop entry, the AppStream file and the Debian package
# (scdoc builds the man pages the package holds, lintian checks the package), import
# zstd-compressed maps, check vorrin-level's maps with Tiled's own tools, and look at the
# running editor through the desktop's accessibility stack (a private D-Bus session, an X
# server, the AT-SPI bus launcher and registry, and pyatspi for the screen reader's side); Wine
# runs the Windows game launcher with a stand-in game that the cross compiler builds; libfuse3
# serves a volume that stops answering, which the editor must never wait on; clang-format
# checks that the C++ files keep the tree's shape.
test_packages=(
    desktop-file-utils
    appstream
    dpkg-dev
    file
    scdoc
    lintian
    libzstd-dev
    libfuse3-dev
    tiled
    dbus-daemon
    xvfb
    at-spi2-core
    python3-pyatspi
    wine
    clang-format
)

preset=${preset:-default}
# Where the preset builds: build/ for the default, build-NAME/ for the others.
if [ "$preset" = default ]; then build_dir=build; else build_dir=build-$preset; fi
if [ "${editor_only:-}" = yes ]; then
    ensure_packages "${editor_packages[@]}"
    build_targets=(--target vorrin-tarvo)
else
    ensure_packages "${editor_packages[@]}" "${test_packages[@]}"
    build_targets=()
fi
# The summary's lines only: CMake's own chatter stays out, its warnings and errors do not.
cmake --preset "$preset" | { grep '^-- Vorrin Tarvo: ' || true; }
cmake --build --preset "$preset" --parallel "$(nproc)" "${build_targets[@]}"
