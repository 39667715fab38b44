#!/bin/sh
# Runs a test program as the user nobody, as an ordinary user meets it: with a home and a
# temporary folder of its own, which it may write, in a tree it may not. Only root can become
# another user; anyone else is an ordinary user already, and this skips (status 77).
set -u
if [ "$(id -u)" -ne 0 ]; then
    echo "not root: the suite itself runs as an ordinary user"
    exit 77
fi
become="setpriv --reuid=nobody --regid=$(id -g nobody) --clear-groups"
if ! $become test -x "$1"; then
    echo "nobody may not run $1: the tree must be where other users may read it"
    exit 77
fi
home=$(mktemp -d)
mkdir "$home/runtime" && chmod 700 "$home/runtime" && chown -R nobody: "$home" || exit 1
status=0
env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME -u XDG_STATE_HOME \
    -u DBUS_SESSION_BUS_ADDRESS -u WINEPREFIX \
    HOME="$home" TMPDIR="$home" XDG_RUNTIME_DIR="$home/runtime" USER=nobody LOGNAME=nobody \
    $become "$@" || status=$?
rm -rf "$home"
exit "$status"
