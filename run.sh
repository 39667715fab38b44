#!/usr/bin/env bash
# Installs what the editor is missing, builds it alone, and starts it: ./run.sh [LEVEL-FILE]
set -euo pipefail
cd "$(dirname "$0")"
editor_only=yes
source scripts/prepare.sh
exec "$build_dir/vorrin-tarvo" "$@"
