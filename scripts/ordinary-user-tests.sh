#!/usr/bin/env bash
# Runs the save-store and crash-durability tests of a build (default build/) as an ordinary user.
# Root may write where the mode bits say no, so permission faults only show for a user without it:
# run as root (as CI is), the tests run as "nobody" (made if the machine has none), from copies of
# the test programs and the data files in a folder of its own that is its HOME and TMPDIR; run as
# anyone else, they simply run.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
filters=("services_tests:Save*:HostileFiles*" "app_tests:CrashDurability*")

if [ "$(id -u)" -ne 0 ]; then
  for f in "${filters[@]}"; do "$build/tests/${f%%:*}" --gtest_filter="${f#*:}"; done
  exit 0
fi

user=nobody
if ! id -u "$user" >/dev/null 2>&1; then
  useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user"
fi
group=$(id -gn "$user")
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
chmod 755 "$home"
# The build and the clone may sit where this user cannot reach (/root): it gets copies.
mkdir -p "$home/bin" "$home/data"
for f in "${filters[@]}"; do cp "$build/tests/${f%%:*}" "$home/bin/"; done
cp -r content/data/. "$home/data/"
chown -R "$user:$group" "$home"
if command -v setpriv >/dev/null 2>&1; then
  as_user=(setpriv --reuid="$user" --regid="$group" --clear-groups --)
else
  as_user=(runuser -u "$user" --)
fi
for f in "${filters[@]}"; do
  "${as_user[@]}" env HOME="$home" TMPDIR="$home" XDG_DATA_HOME="$home/xdg" CR_DATA_DIR="$home/data" \
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$home/bin/${f%%:*}" --gtest_filter="${f#*:}"
done
