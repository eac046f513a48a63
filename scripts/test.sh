#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (unit tests and scenario scripts). Arguments
# go to the first configure of the build folder (CI: -DCMAKE_BUILD_TYPE=Release -DCR_WERROR=ON).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh "$@"
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure -j "$(nproc)"
