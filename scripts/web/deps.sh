#!/usr/bin/env bash
# Installs the Debian packages the web build and its browser test need (only what is missing; sudo
# when not root): emscripten and what builds the libraries from Debian's sources, the font and what
# cuts it to the game's glyphs, node and chromium for the test and the server, openssl for --https.
set -euo pipefail

packages=(
  emscripten cmake ninja-build make gcc tcl dpkg-dev xz-utils
  nlohmann-json3-dev libfmt-dev libcli11-dev libglm-dev fonts-dejavu-core
  python3-fonttools openssl
  chromium
)
# node and npm: Debian's, unless the machine already has a node of its own.
command -v node >/dev/null 2>&1 || packages+=(nodejs)
command -v npm >/dev/null 2>&1 || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
as_root=()
[ "$(id -u)" -ne 0 ] && as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
