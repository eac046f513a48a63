#!/usr/bin/env bash
# The window remembers beside the save what GL the display had. On a display whose only GL is a CPU
# rasteriser (Mesa's llvmpipe under Xvfb): the first start tries GL, says so and remembers it; the
# next start goes straight to the software renderer, says why, and looks at GL again once the game
# runs (the file is written again); --renderer gl still gets GL. On a display with a GPU both starts
# draw with GL. Skipped (77) where there is no Xvfb or no GL at all.
# Usage: renderer_memory_test.sh CARDRUNNER
set -u
game=$1
command -v Xvfb >/dev/null 2>&1 || { echo "no Xvfb: skipped"; exit 77; }
dir=$(mktemp -d "${TMPDIR:-/tmp}/cr-renderer-memory.XXXXXX")
xvfb_pid=
game_pid=
cleanup() {
  [ -n "$game_pid" ] && kill -9 "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && { kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; }
  rm -rf "$dir"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; for f in out err; do echo "--- $f"; cat "$dir/$f.txt" 2>/dev/null; done; exit 1; }

Xvfb -displayfd 3 -screen 0 800x1400x24 -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/xvfb.txt" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$dir/display" ] && break; sleep 0.1; done
[ -s "$dir/display" ] || fail "Xvfb did not start: $(cat "$dir/xvfb.txt")"
display=:$(cat "$dir/display")
memory=$dir/save-renderer

# One start of the window for `seconds`, ended as a desktop ends it (SIGTERM); its first line.
start() {
  local seconds=$1
  shift
  env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY DISPLAY="$display" SDL_AUDIODRIVER=dummy \
    "$game" --save "$dir/save.db" --mute "$@" >"$dir/out.txt" 2>"$dir/err.txt" &
  game_pid=$!
  for _ in $(seq 300); do grep -q "seed" "$dir/out.txt" 2>/dev/null && break; sleep 0.1; done
  grep -q "seed" "$dir/out.txt" || fail "the window did not open"
  sleep "$seconds"
  kill -TERM "$game_pid"
  wait "$game_pid" || fail "the window ended with $? on SIGTERM"
  game_pid=
  head -n 1 "$dir/out.txt"
}

first=$(start 0.2)
case "$first" in
  *"renderer gl ("*)
    grep -q "^gpu " "$memory" || fail "a GPU start did not remember its GPU: $(cat "$memory")"
    again=$(start 0.2)
    [[ "$again" == *"renderer gl ("* ]] || fail "the second start on a GPU lost GL: $again"
    echo "ok: a GPU display keeps GL ($first)"
    exit 0
    ;;
  *"renderer software (the only GL is a CPU rasteriser ("*) ;;
  *"renderer software ("*)
    echo "no GL on this display, nothing to remember: skipped ($first)"
    exit 77
    ;;
  *) fail "the first start said: $first" ;;
esac
grep -q "^display x11 $display\$" "$memory" && grep -q "^cpu .*llvmpipe\|^cpu .*softpipe" "$memory" ||
  fail "the first start did not remember the CPU rasteriser: $(cat "$memory" 2>/dev/null)"

touch -d "2000-01-01" "$memory"
second=$(start 1.5)
[[ "$second" == *"renderer software (the only GL was a CPU rasteriser at the last start ("* ]] ||
  fail "the second start said: $second"
[ "$(stat -c %Y "$memory")" -gt 946771200 ] || fail "GL was not looked at again once the game ran"
grep -q "^cpu " "$memory" || fail "the look again lost the memory: $(cat "$memory")"

forced=$(start 0.2 --renderer gl)
[[ "$forced" == *"renderer gl ("* ]] || fail "--renderer gl after a remembered CPU rasteriser said: $forced"
soft=$(start 0.2 --renderer soft)
[[ "$soft" == *"renderer software (--renderer soft)"* ]] || fail "--renderer soft said: $soft"
echo "ok: $second"
