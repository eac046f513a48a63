#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (unit tests and scenario scripts). Arguments
# go to the first configure of the build folder (CI: -DCMAKE_BUILD_TYPE=Release -DCR_WERROR=ON).
# Prints a short account: each failed test in full (its output), then how many passed and failed;
# the whole run's output is kept in the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh "$@"
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
build_dir=${BUILD_DIR:-build}
log="$build_dir/Testing/test-output.txt"
mkdir -p "$build_dir/Testing"
set +e
ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)" >"$log" 2>&1
code=$?
set -e
# A test's status line, then (for a failure) the output ctest prints under it, up to the next
# test's line or the final account.
awk '
  /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / {
    failed = ($0 !~ / Passed +[0-9.]+ sec/ && $0 !~ /Skipped|Disabled/)
    if (failed) { print ""; print }
    next
  }
  /^ *Start +[0-9]+: / { failed = 0; next }
  /^[0-9]+% tests passed/ { exit }
  failed { print }
' "$log"
echo
sed -n '/^[0-9]*% tests passed/,$p' "$log"
echo "(every test's line and output: $log)"
exit "$code"
