#!/usr/bin/env bash
# The drive V: of the Wine prefix PREFIX on a volume that answers attributes but never lists,
# for tst_windowschooser: "up" builds tests/deadvolume/server.cpp for this machine, mounts it in
# FOLDER and links the prefix's V: to its folder "share". A thread that waits on the volume
# cannot be ended, not even its process: the volume ends, which sets such threads free, once the
# test has made FOLDER/done, after five minutes at the latest, or at "down". Where it cannot
# mount (not root, no /dev/fuse, no libfuse3), "up" writes why to FOLDER/whynot and still
# succeeds: the test skips with the reason.
# Usage: deadvolume.sh up FOLDER PREFIX SERVER_SOURCE | deadvolume.sh down FOLDER PREFIX
set -u
action=$1 folder=$2 prefix=$3
drive=$prefix/dosdevices/v:

case $action in
up)
    source=$4
    rm -rf "$folder"
    mkdir -p "$folder/volume"
    why_not() {
        echo "$1" >"$folder/whynot"
        exit 0
    }
    [ "$(id -u)" -eq 0 ] || why_not "mounting a FUSE volume needs root"
    [ -w /dev/fuse ] || why_not "no /dev/fuse to mount a FUSE volume with"
    [ -d "$prefix/dosdevices" ] || why_not "no Wine prefix at $prefix"
    [ -L "$drive" ] && why_not "the Wine prefix has a drive V: already"
    # shellcheck disable=SC2046 # pkg-config's flags are words
    g++ -std=c++20 -O1 -o "$folder/server" "$source" $(pkg-config --cflags --libs fuse3) \
        2>"$folder/build.log" || why_not "libfuse3 is missing: cannot build the FUSE server"
    # The server ends with its parent: the shell that watches for the end stays behind.
    # shellcheck disable=SC2016 # expanded by that shell
    setsid bash -c '"$0" nolist "$1" >"$2/said" &
        echo $! >"$2/pid"
        for _ in $(seq 1500); do [ -e "$2/done" ] && break; sleep 0.2; done
        kill -9 "$(cat "$2/pid")"; umount -l "$1"' \
        "$folder/server" "$folder/volume" "$folder" </dev/null >/dev/null 2>&1 &
    for _ in $(seq 100); do
        grep -q mounted "$folder/said" 2>/dev/null && break
        sleep 0.1
    done
    grep -q mounted "$folder/said" 2>/dev/null || why_not "the FUSE volume did not mount"
    ln -s "$folder/volume/share" "$drive"
    ;;
down)
    rm -f "$drive"
    touch "$folder/done"
    [ -f "$folder/pid" ] && kill -9 "$(cat "$folder/pid")" 2>/dev/null
    umount -l "$folder/volume" 2>/dev/null
    ;;
esac
exit 0
