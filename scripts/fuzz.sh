#!/usr/bin/env bash
# Builds the fuzzers (clang, address and undefined-behaviour sanitizers) into build-fuzz/ and runs
# each for FUZZ_SECONDS (default 10): the scenario parser, the catalogue, map and settings loaders,
# and saved values as the game loads them. Each starts from its seeds (fuzz/seeds/NAME) and the
# inputs that once broke it
# (fuzz/regressions/NAME, always run first); a new crash is written to build-fuzz/crashes/NAME/ —
# add it to fuzz/regressions/NAME once fixed. Exits 1 when a fuzzer found something.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-10}
mkdir -p build-fuzz
if ! CXX=${CXX:-clang++} BUILD_DIR=build-fuzz BUILD_TARGETS=fuzzers scripts/build.sh -DCMAKE_BUILD_TYPE=Debug \
    -DCR_FUZZ=ON -DCR_BUILD_TESTS=OFF -DCR_BUILD_BENCH=OFF >build-fuzz/build.log 2>&1; then
  echo "fuzz.sh: the fuzzers did not build (build-fuzz/build.log):" >&2
  grep -E 'error|FAILED' build-fuzz/build.log | head -n 20 >&2
  exit 1
fi
status=0
for name in ${FUZZERS:-scenario catalogue map settings saved_values}; do
  work=build-fuzz/corpus/$name
  crashes=build-fuzz/crashes/$name
  mkdir -p "$work" "$crashes"
  log=build-fuzz/fuzz_$name.log
  # The inputs that once broke it, whole (some are large: JSON 100,000 deep), then new ones from
  # the seeds, kept small so that many are tried.
  regressions=(fuzz/regressions/"$name"/*)
  if ! build-fuzz/fuzz/fuzz_"$name" -timeout=10 -rss_limit_mb=2048 "${regressions[@]}" >"$log" 2>&1; then
    status=1
    echo "fuzz_$name: A REGRESSION CASE FAILS:"
    grep -E 'ERROR|SUMMARY|runtime error|Running' "$log" | tail -n 5
    continue
  fi
  if build-fuzz/fuzz/fuzz_"$name" -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$crashes/" -print_final_stats=1 "$work" "fuzz/seeds/$name" >>"$log" 2>&1; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')
    echo "fuzz_$name: ${#regressions[@]} regression cases pass; $runs new inputs in ${seconds}s, nothing found"
  else
    status=1
    echo "fuzz_$name: FOUND A FAULT (inputs in $crashes/):"
    grep -E 'ERROR|SUMMARY|runtime error|==ERROR' "$log" | head -n 5
  fi
done
exit $status
