#!/usr/bin/env bash
# The window's display goes away under a running game (its X server is killed): the game ends on
# its own terms — exit code 3, "the display went away" in the log beside the save, the store closed
# (no write-ahead log left, the lock let go: a headless run opens it at once) — and no crash or
# sanitizer report on the way out. Skipped (77) where there is no Xvfb.
# Usage: display_loss_test.sh CARDRUNNER [OPTIONS...] (options for the window's run, e.g. --renderer gl)
set -u
game=$1
shift
command -v Xvfb >/dev/null 2>&1 || { echo "no Xvfb: skipped"; exit 77; }
dir=$(mktemp -d "${TMPDIR:-/tmp}/cr-display-loss.XXXXXX")
xvfb_pid=
game_pid=
cleanup() {
  [ -n "$game_pid" ] && kill -9 "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill -9 "$xvfb_pid" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; for f in out err; do echo "--- $f"; cat "$dir/$f.txt" 2>/dev/null; done; exit 1; }

# A display of our own (the first free number), on no network port.
Xvfb -displayfd 3 -screen 0 800x1400x24 -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.txt" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$dir/display" ] && break; sleep 0.1; done
[ -s "$dir/display" ] || fail "Xvfb did not start: $(cat "$dir/xvfb.txt")"
display=:$(cat "$dir/display")

env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY DISPLAY="$display" SDL_AUDIODRIVER=dummy \
  "$game" --save "$dir/save.db" --mute "$@" >"$dir/out.txt" 2>"$dir/err.txt" &
game_pid=$!
for _ in $(seq 300); do grep -q "seed" "$dir/out.txt" 2>/dev/null && break; sleep 0.1; done
grep -q "seed" "$dir/out.txt" || fail "the window did not open"
sleep 2  # well into the loading scene's frames

kill "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null
xvfb_pid=
for _ in $(seq 300); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game_pid" 2>/dev/null && fail "the game did not end after its display went away"
wait "$game_pid"
code=$?
game_pid=

[ "$code" -eq 3 ] || fail "exit code $code, not 3"
grep -q "AddressSanitizer\|runtime error\|Segmentation\|LeakSanitizer" "$dir/err.txt" && fail "a sanitizer or a crash on the way out"
grep -q "the display went away" "$dir/cardrunner.log" || fail "the log does not say the display went away: $(cat "$dir/cardrunner.log")"
[ -e "$dir/save.db-wal" ] && fail "the store was left open (its write-ahead log is still there)"
SDL_VIDEODRIVER=dummy "$game" --headless --stages 1 --seed 1 --save "$dir/save.db" >"$dir/out.txt" 2>"$dir/err.txt" ||
  fail "the store could not be played on again"
echo "ok: exit 3, the log says so, the store closed and playable"
