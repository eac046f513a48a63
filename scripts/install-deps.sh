#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the window need (OpenGL headers, and Mesa's
# software GL under Xvfb for the test that compares the GL and software pictures).
# Only missing packages are installed; sudo is used when not running as root. Packages named as
# arguments are installed too (scripts/balance.sh: python3-matplotlib python3-pandas).
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config clang libclang-rt-14-dev clang-format python3
  libsqlite3-dev nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev
  libfmt-dev libcli11-dev libglm-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev fonts-dejavu-core
  libgles-dev libgl1-mesa-dri xvfb xauth
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
# A fresh machine often runs its first updates at boot and holds the package manager's lock: wait
# for it (with a limit and a word now and then) instead of failing at once.
wait_seconds=${APT_LOCK_WAIT:-600}
apt_opts=(-o "DPkg::Lock::Timeout=$wait_seconds")
lock_busy() {
  command -v fuser >/dev/null 2>&1 || return 1
  fuser /var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock >/dev/null 2>&1
}
waited=0
while lock_busy; do
  if [ "$waited" -ge "$wait_seconds" ]; then
    echo "install-deps: the package manager is still busy after ${wait_seconds}s (another apt or an automatic update); try again later, or set APT_LOCK_WAIT" >&2
    exit 1
  fi
  if [ $((waited % 30)) -eq 0 ]; then echo "install-deps: waiting for the package manager, busy with another install or update (${waited}s of ${wait_seconds}s)"; fi
  sleep 5
  waited=$((waited + 5))
done
"${as_root[@]}" apt-get "${apt_opts[@]}" update -q
"${as_root[@]}" apt-get "${apt_opts[@]}" install -y -q --no-install-recommends "${missing[@]}"
