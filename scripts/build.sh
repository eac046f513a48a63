#!/usr/bin/env bash
# Configures and builds into build/ (or the folder given as BUILD_DIR), with Ninja when present;
# JOBS caps the parallel compiles (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
mkdir -p "$build_dir"
# One build at a time per folder: concurrent Ninja runs in one tree corrupt its logs.
exec 9>"$build_dir/.build.lock"
flock 9
generator=()
if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S . -B "$build_dir" "${generator[@]}" "$@"
else
  cmake -S . -B "$build_dir" "$@" >/dev/null
fi
targets=()
for t in ${BUILD_TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$build_dir" -j "${JOBS:-$(nproc)}" "${targets[@]}"
