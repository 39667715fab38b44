#!/usr/bin/env bash
# Checks that every tracked C++ file is in the shape the tree's .clang-format files give it
# (src/model/art's turns formatting off for the generated tables): clang-format names each
# line it would change. Usage: check.sh SOURCE-FOLDER. Exits 77 (skipped) without clang-format
# or outside a git checkout, where the tracked files are not known.
set -euo pipefail
cd "$1"
command -v clang-format >/dev/null || {
    echo "SKIP: clang-format is missing (Debian: clang-format)"
    exit 77
}
# The tree may belong to another user (a root checkout tested as nobody): git would refuse it.
git=(git -c safe.directory='*')
if ! command -v git >/dev/null || ! "${git[@]}" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    echo "SKIP: not a git checkout, so the tracked files are not known"
    exit 77
fi
"${git[@]}" ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
