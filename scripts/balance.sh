#!/usr/bin/env bash
# The balance report: headless runs of the game for every seed and bot, side by side on every core
# (one throw-away save each), then scripts/balance.py draws DIR/report.html and its plots.
#   scripts/balance.sh [--seeds N] [--stages M] [--bots idle,casual,best] [--out DIR] [--jobs J]
#                      [-- MORE OPTIONS FOR EVERY RUN]
# Defaults: 10 seeds, 500 stages, the three bots, build/balance, every core. The game is built in
# build/ (or BUILD_DIR) when CARDRUNNER does not name a built executable.
set -euo pipefail
cd "$(dirname "$0")/.."
seeds=10 stages=500 bots=idle,casual,best out=build/balance jobs=$(nproc)
extra=()
while [ $# -gt 0 ]; do
  case $1 in
    --seeds) seeds=$2; shift 2 ;;
    --stages) stages=$2; shift 2 ;;
    --bots) bots=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --) shift; extra=("$@"); break ;;
    *) echo "balance.sh: unknown option $1 (--seeds, --stages, --bots, --out, --jobs, -- options)" >&2; exit 2 ;;
  esac
done
case $seeds$stages$jobs in *[!0-9]*) echo "balance.sh: --seeds, --stages and --jobs take whole numbers" >&2; exit 2 ;; esac

scripts/install-deps.sh python3-matplotlib python3-pandas
game=${CARDRUNNER:-}
if [ -z "$game" ]; then
  BUILD_TARGETS=cardrunner scripts/build.sh -DCMAKE_BUILD_TYPE=Release >/dev/null
  game=${BUILD_DIR:-build}/cardrunner
fi

rm -rf "$out/runs"
mkdir -p "$out/runs"
export BALANCE_OUT=$out BALANCE_GAME=$game BALANCE_STAGES=$stages BALANCE_EXTRA="${extra[*]}"
run_one() {
  local bot=$1 seed=$2 dir="$BALANCE_OUT/runs/$1-$2"
  mkdir -p "$dir"
  # shellcheck disable=SC2086  # the extra options are words
  if ! "$BALANCE_GAME" --headless --stages "$BALANCE_STAGES" --seed "$seed" --bot "$bot" --save "$dir/save.db" \
      --reset --report "$dir" $BALANCE_EXTRA >"$dir/output.txt" 2>&1; then
    echo "balance.sh: the $bot run of seed $seed failed (see $dir/output.txt)" >&2
    return 255
  fi
}
export -f run_one
started=$(date +%s%N)
# One line a run: the bot and the seed.
for bot in ${bots//,/ }; do
  for ((seed = 1; seed <= seeds; seed++)); do echo "$bot $seed"; done
done | xargs -P "$jobs" -L 1 bash -c 'run_one "$@"' _
elapsed_ms=$((($(date +%s%N) - started) / 1000000))
runs=$(find "$out/runs" -mindepth 1 -maxdepth 1 -type d | wc -l)
printf 'balance.sh: %d runs (%s x %d seeds x %d stages) in %d.%03ds on %d jobs\n' "$runs" "$bots" "$seeds" "$stages" \
  $((elapsed_ms / 1000)) $((elapsed_ms % 1000)) "$jobs"
# Debian's python, which the packages above are for (a python of its own earlier on PATH has neither).
/usr/bin/python3 scripts/balance.py "$out"
