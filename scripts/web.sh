#!/usr/bin/env bash
# The game in a web page, for a phone's browser: installs what is missing (sudo when not root),
# builds the C libraries once per machine (scripts/web/libs.sh, cached outside the clone), builds the
# game into build-web/ with emscripten, and serves it.
#
#   scripts/web.sh                 build, then serve on http://127.0.0.1:8080/
#   scripts/web.sh --lan           build, then serve on every interface, for a phone on the same network
#   scripts/web.sh --lan --https   the same over HTTPS with a certificate of this machine's own (a phone
#                                  installs and opens the page offline only from a secure page)
#   scripts/web.sh --port N        another port
#   scripts/web.sh build           build only
#   scripts/web.sh test            build, then run the browser test (tests/web)
#
# JOBS caps the parallel compiles (default 4). BUILD_DIR names the build folder (default build-web).
set -euo pipefail
cd "$(dirname "$0")/.."
mode=serve
port=8080
host=127.0.0.1
https=0
while [ $# -gt 0 ]; do
  case "$1" in
    build | serve | test) mode=$1 ;;
    --lan) host=0.0.0.0 ;;
    --https) https=1 ;;
    --port) port=$2; shift ;;
    --port=*) port=${1#--port=} ;;
    -h | --help) sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web.sh: unknown argument $1 (see --help)" >&2; exit 2 ;;
  esac
  shift
done

scripts/web/deps.sh
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
export JOBS=${JOBS:-4}
build_dir=${BUILD_DIR:-build-web}

prefix=$(scripts/web/libs.sh | tail -1)
mkdir -p "$build_dir"
exec 9>"$build_dir/.build.lock"
flock 9
if [ ! -f "$build_dir/CMakeCache.txt" ] || ! grep -q "CR_WEB_PREFIX:PATH=$prefix\$" "$build_dir/CMakeCache.txt"; then
  emcmake cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCR_WEB_PREFIX="$prefix" \
    -DCR_BUILD_TESTS=OFF -DCR_BUILD_BENCH=OFF >"$build_dir/configure.log" 2>&1 ||
    { cat "$build_dir/configure.log" >&2; exit 1; }
fi
cmake --build "$build_dir" -j "$JOBS"
flock -u 9

case "$mode" in
  build) echo "web.sh: built $build_dir/index.html" ;;
  test) exec node tests/web/browser_test.mjs "$build_dir" ;;
  serve)
    tls=()
    if [ "$https" = 1 ]; then
      certs=$(scripts/web/cert.sh)
      tls=(--https "$certs/server.key" "$certs/server.crt" "$certs/ca.crt")
    fi
    exec node scripts/web/serve.mjs "$build_dir" "$host" "$port" "${tls[@]}" ;;
esac
