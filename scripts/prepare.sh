# Shared by run.sh and test.sh: installs what a fresh Debian 12 machine lacks, then
# configures and builds into build/. Sourced, not run.

source scripts/packages.sh
ensure_packages cmake make g++ pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev \
    fonts-dejavu-core fonts-wine desktop-file-utils appstream dpkg-dev file

build_dir=${BUILD_DIR:-build}
cmake -S . -B "$build_dir" ${CMAKE_ARGS:-} >/dev/null
cmake --build "$build_dir" --parallel "$(nproc)"
