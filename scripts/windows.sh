#!/usr/bin/env bash
# Builds the Windows editor on Debian 12 with MinGW-w64: first a static Qt 6.4.2 (Debian's own
# source, built once into a cache outside the work tree and keyed by its options), then
# vorrin-tarvo.exe and vorrin-level.exe into build-windows/, linked statically so they run
# with no DLL beside them. Options:
#   --package   also make the NSIS installer and the portable zip (cpack) in build-windows/
#   --tests     also build the Windows test suite and the package it installs (test.sh
#               --windows runs it under Wine)
# QT_JOBS sets the parallel jobs of the Qt build (default: the number of cores).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

package=no
tests=OFF
for arg in "$@"; do
    case $arg in
        --package) package=yes ;;
        --tests) tests=ON ;;
        *) echo "windows.sh: unknown option $arg" >&2; exit 2 ;;
    esac
done

# The cross compiler and its zlib (vorrin-level), Debian's Qt host tools (moc, rcc, uic run on
# the build machine), Wine and its Tahoma for the tests, Xvfb for the windows Wine shows, NSIS
# for the installer.
ensure_packages cmake ninja-build g++-mingw-w64-x86-64-posix qt6-base-dev qt6-base-dev-tools \
    libz-mingw-w64-dev wine fonts-wine xvfb nsis xz-utils

qt_version=6.4.2
toolchain=cmake/mingw-w64.cmake
harfbuzz=cmake/qt-harfbuzz.cmake
features=cmake/windows-qt-features.txt
qt_options=(
    -DCMAKE_BUILD_TYPE=Release
    -DBUILD_SHARED_LIBS=OFF
    -DQT_BUILD_EXAMPLES=OFF
    -DQT_BUILD_TESTS=OFF
    -DQT_HOST_PATH=/usr
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
)
# Then every Qt feature the editor does not use, from the list whose names the Linux build
# refuses in the code this build compiles.
while read -r feature _; do
    case $feature in
        '' | '#'*) ;;
        *[!a-z0-9_]*) echo "windows.sh: $features: no feature named $feature" >&2; exit 1 ;;
        *) qt_options+=("-DFEATURE_$feature=OFF") ;;
    esac
done <"$features"
cache=${XDG_CACHE_HOME:-$HOME/.cache}/vorrin-tarvo
key=$( { echo "$qt_version"; printf '%s\n' "${qt_options[@]}"; cat "$toolchain" "$harfbuzz"; } \
       | sha256sum | cut -c1-12)
qt_prefix=$cache/qt-$qt_version-mingw-$key

# Debian's source of the Qt we build against; apt needs a deb-src line for it.
fetch_qt_source() {
    local dir=$cache/qt6-base-source tarball
    mkdir -p "$dir"
    tarball=$(ls "$dir"/qt6-base_"$qt_version"+dfsg.orig.tar.xz 2>/dev/null || true)
    if [ -z "$tarball" ]; then
        if ! (cd "$dir" && apt-get source --download-only qt6-base >&2); then
            echo "Adding a deb-src line for bookworm main (apt-get source needs one)" >&2
            local sudo_cmd=()
            [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
            printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: bookworm\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
                | "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/vorrin-tarvo-src.sources >/dev/null
            "${sudo_cmd[@]}" apt-get update -q >&2
            (cd "$dir" && apt-get source --download-only qt6-base >&2)
        fi
        tarball=$dir/qt6-base_"$qt_version"+dfsg.orig.tar.xz
        [ -f "$tarball" ] || { echo "windows.sh: apt did not give Qt $qt_version's source" >&2; exit 1; }
    fi
    if [ ! -d "$dir/qtbase-everywhere-src-$qt_version" ]; then
        tar -C "$dir" -xf "$tarball"
    fi
    echo "$dir/qtbase-everywhere-src-$qt_version"
}

# Folders of Qt's build whose targets nothing here links: the minimal platform (the tests use
# offscreen) and the framebuffer and device-discovery helpers of Linux platforms. Qt has no
# option to leave them out, so they are neither built nor installed.
qt_unbuilt=(src/plugins/platforms/minimal src/platformsupport/devicediscovery
            src/platformsupport/fbconvenience)

# The targets of a folder of the Qt build, with those of its subfolders but the unbuilt ones.
qt_targets() {
    local build=$1 dir=$2 skip input
    for skip in "${qt_unbuilt[@]}"; do [ "$dir" != "$skip" ] || return 0; done
    ninja -C "$build" -t query "$dir/all" | sed -n '/^  input: phony$/,/^  outputs:$/p' \
        | sed '1d;$d' | while read -r input; do
            case $input in
                */all) qt_targets "$build" "${input%/all}" ;;
                *) echo "$input" ;;
            esac
        done
}

build_qt() {
    local source build started dir targets seconds
    source=$(fetch_qt_source)
    # Three places of Qt 6.4.2 miss the guard of a feature left out above: QToolBar's removed
    # functions and the windowsvista style's toolbar drawing (main windows, so toolbars, are
    # left out), and that style's include of QInputDialog.
    perl -0pi -e 's/\n(#include "qtoolbar.h"\n.*?\n)(#include "qmenubar.h")/\n#if QT_CONFIG(toolbar)\n$1#endif\n\n$2/s
        unless /QT_CONFIG\(toolbar\)/' "$source/src/widgets/compat/removed_api.cpp"
    perl -0pi -e 's/\n(#include <qinputdialog.h>\n)/\n#if QT_CONFIG(inputdialog)\n$1#endif\n/
        unless /QT_CONFIG\(inputdialog\)\n#include/' \
        "$source/src/plugins/styles/windowsvista/qwindowsvistastyle_p_p.h"
    perl -0pi -e 's/\n(    case CE_ToolBar:\n.*?\n        break;\n)/\n#if QT_CONFIG(toolbar)\n$1#endif\n/s
        unless /QT_CONFIG\(toolbar\)\n    case CE_ToolBar/' \
        "$source/src/plugins/styles/windowsvista/qwindowsvistastyle.cpp"
    build=$qt_prefix.build
    started=$(date +%s)
    echo "Building static Qt $qt_version for Windows into $qt_prefix (806 build steps: 15 to 18 minutes on 2 idle cores, an hour on 2 busy ones)" >&2
    mkdir -p "$qt_prefix"
    # Qt's own toolchain file chains to this one by its path: a copy in the cache stays put.
    cp "$toolchain" "$qt_prefix/mingw-w64.cmake"
    cp "$harfbuzz" "$qt_prefix/qt-harfbuzz.cmake"
    cmake -S "$source" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$qt_prefix/mingw-w64.cmake" \
        -DCMAKE_PROJECT_QtBase_INCLUDE="$qt_prefix/qt-harfbuzz.cmake" \
        -DCMAKE_INSTALL_PREFIX="$qt_prefix" "${qt_options[@]}"
    mapfile -t targets < <(qt_targets "$build" src)
    ninja -C "$build" -j "${QT_JOBS:-$(nproc)}" "${targets[@]}"
    # Each folder installs by a script of its own; the unbuilt folders' install nothing.
    for dir in "${qt_unbuilt[@]}"; do
        : >"$build/$dir/cmake_install.cmake"
    done
    cmake --install "$build"
    rm -rf "$build"
    touch "$qt_prefix/complete"
    # The processor time is that of this script's finished children: on a busy machine it says
    # more than the minutes on the clock.
    seconds=$(( $(date +%s) - started ))
    echo "Static Qt built in $(( seconds / 60 )) min $(( seconds % 60 )) s," \
        "$(awk -v hz="$(getconf CLK_TCK)" '{ printf "%d", ($16 + $17) / hz / 60 }' /proc/$$/stat)" \
        "minutes of processor time" >&2
}

[ -f "$qt_prefix/complete" ] || build_qt

# The editor, the level tool and, with --tests, the Windows suite, with the preset windows
# (CMakePresets.json) in build-windows/, against the Qt built above. ctest runs the tests
# through Wine in a prefix of the build's own (test.sh --windows sets it up), so nothing of the
# user's Wine is touched.
export VORRIN_WINDOWS_QT=$qt_prefix
cmake --preset windows -DBUILD_TESTING="$tests" | { grep '^-- Vorrin Tarvo: ' || true; }
cmake --build --preset windows --parallel "$(nproc)"
# The suite installs and uninstalls the installer, so --tests makes it too.
if [ "$package" = yes ] || [ "$tests" = ON ]; then
    (cd build-windows && cpack)
fi
