#!/usr/bin/env bash
# Builds the benchmarks in an optimised Release tree (build-release/, or the folder given as
# BUILD_DIR) and runs them; arguments go to the benchmark program, e.g.
#   scripts/bench.sh --benchmark_filter=BM_HeadlessStage --benchmark_repetitions=3
# Figures are read from this build, as the game ships: the default build/ is compiled for debugging
# (-O2 with symbols) and runs the same code more slowly.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
export BUILD_DIR=${BUILD_DIR:-build-release}
BUILD_TARGETS=cardrunner_bench scripts/build.sh -DCMAKE_BUILD_TYPE=Release
exec "$BUILD_DIR/cardrunner_bench" "$@"
