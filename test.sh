#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite without a display.
# --sanitize: the same suite built with AddressSanitizer and UndefinedBehaviorSanitizer.
# --windows: the Windows build (scripts/windows.sh) and its suite, run under Wine.
set -euo pipefail
cd "$(dirname "$0")"
# The presets (CMakePresets.json) hold the build trees, their options and the sanitizers'
# settings for the tests.
preset=default
if [ "${1:-}" = --sanitize ]; then
    preset=asan
fi
if [ "${1:-}" = --windows ]; then
    # The Windows build's suite under Wine, in the build's own prefix, made once before the
    # tests share it (without the .NET and HTML engines Wine would offer to fetch).
    ./scripts/windows.sh --tests
    export WINEPREFIX=$PWD/build-windows/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    wineboot --init
    # Debian's Wine keeps its own Tahoma from the programs it runs; the prefix's Fonts folder
    # offers it, so the windows look as on Windows.
    cp /usr/share/wine/fonts/tahoma.ttf /usr/share/wine/fonts/tahomabd.ttf \
        "$WINEPREFIX/drive_c/windows/Fonts/"
    # Wine hands no QT_ variable of ours to its programs: the prefix's own environment carries
    # them. Qt Test writes to the debugger, not to stdout, where it sees no Windows console;
    # QT_FORCE_STDERR_LOGGING sends its report to stdout as on Linux. The offscreen platform
    # finds no font of the system's by itself: QT_QPA_FONTDIR shows it the Fonts folder, so
    # text is measured in Tahoma as the windows are.
    wine reg add 'HKCU\Environment' /v QT_QPA_PLATFORM /d offscreen /f >/dev/null
    wine reg add 'HKCU\Environment' /v QT_FORCE_STDERR_LOGGING /d 1 /f >/dev/null
    wine reg add 'HKCU\Environment' /v QT_QPA_FONTDIR /d 'C:\windows\Fonts' /f >/dev/null
    # The prefix is ready once its server has ended. A program of the prefix's own that lingers
    # (seen once: a second services.exe) must not hold the suite up: it is ended after a while.
    timeout 300 wineserver --wait || wineserver --kill
    # The desktop tests show real windows: Wine draws them on a private X server.
    source scripts/xvfb.sh
    start_xvfb 1600x1200
    export DISPLAY=$xvfb_display
    status=0
    ctest --preset windows --parallel "$(nproc)" || status=$?
    # The prefix's programs end with the X server's clients, before the server goes.
    wineserver --kill || true
    exit "$status"
fi
source scripts/prepare.sh
exec ctest --preset "$preset" --parallel "$(nproc)"
