#!/usr/bin/env bash
# Installs what is missing, builds the game alone (not the tests), and starts it (a window when a
# display is there).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
BUILD_TARGETS=cardrunner scripts/build.sh
exec build/cardrunner "$@"
