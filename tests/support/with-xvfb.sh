#!/usr/bin/env bash
# Runs a command on a virtual display of its own: Xvfb chooses a free display number itself
# (-displayfd), so runs side by side never race for one; it does not reset between clients (a
# client connecting while it resets is refused), and it is stopped when the command ends.
#   tests/support/with-xvfb.sh COMMAND [ARGS...]
set -euo pipefail
said=$(mktemp)
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp -noreset 3>"$said" >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; rm -f "$said"' EXIT
for _ in $(seq 100); do
  [ -s "$said" ] && break
  kill -0 "$xvfb" 2>/dev/null || { echo "with-xvfb: Xvfb did not start" >&2; exit 1; }
  sleep 0.1
done
display=$(head -n 1 "$said")
[ -n "$display" ] || { echo "with-xvfb: Xvfb named no display in 10 s" >&2; exit 1; }
DISPLAY=":$display" "$@"
