#!/usr/bin/env bash
# Installs what is missing, builds, and starts the editor: ./run.sh [LEVEL-FILE]
set -euo pipefail
cd "$(dirname "$0")"
source scripts/prepare.sh
exec "$build_dir/vorrin-tarvo" "$@"
