#!/usr/bin/env bash
# Builds the C libraries of the web game (SQLite, SDL2, SDL2_ttf with FreeType, SDL2_image for PNG)
# for WebAssembly from Debian's own source packages, into a cache folder outside the clone:
#   ${CR_WEB_CACHE:-${XDG_CACHE_HOME:-~/.cache}/cardrunner-web}/<versions>/
# keyed by the source versions, the compiler and this recipe, so a machine builds them once. The
# last line printed is that folder (it holds include/ and lib/).
#
# Sources come through apt with a temporary configuration written here (deb-src lines copied from
# the machine's own apt sources, lists and downloads in a scratch folder); the machine's apt setup
# is not touched. JOBS caps the parallel compiles (default 4).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
jobs=${JOBS:-4}
cache_root=${CR_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/cardrunner-web}
mkdir -p "$cache_root"
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

say() { echo "web libs: $*" >&2; }

# ---- a private apt configuration with deb-src lines ----
apt_dir=$cache_root/apt
mkdir -p "$apt_dir/etc/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
: >"$apt_dir/etc/sources.list"
rm -f "$apt_dir/etc/sources.list.d/"*
found=0
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] || continue
  sed -e 's/^Types:.*/Types: deb-src/' "$f" >"$apt_dir/etc/sources.list.d/$(basename "$f")"
  found=1
done
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$f" ] || continue
  sed -n -e 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >>"$apt_dir/etc/sources.list"
  grep -q . "$apt_dir/etc/sources.list" && found=1
done
if [ "$found" = 0 ]; then
  . /etc/os-release
  echo "deb-src http://deb.debian.org/debian ${VERSION_CODENAME:-bookworm} main" >"$apt_dir/etc/sources.list"
fi
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/etc/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/etc/sources.list.d"
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o "APT::Sandbox::User=root"
  -o "Debug::NoLocking=1")

packages=(sqlite3 libsdl2 libsdl2-ttf freetype libsdl2-image)
declare -A version
resolve_versions() {
  for p in "${packages[@]}"; do
    local dsc
    dsc=$(apt-get "${apt_opts[@]}" source --print-uris "$p" 2>/dev/null | grep -o "'[^']*/${p}_[^']*\.dsc'" | head -1)
    [ -n "$dsc" ] || return 1
    dsc=${dsc##*/${p}_}
    dsc=${dsc%.dsc\'}
    version[$p]=${dsc//%2[bB]/+}
  done
}
if ! { apt-get "${apt_opts[@]}" update -qq >"$apt_dir/update.log" 2>&1 && resolve_versions; }; then
  # Offline: the newest complete build there is will do.
  last=$(ls -1td "$cache_root"/*/.complete 2>/dev/null | head -1 || true)
  if [ -n "$last" ]; then
    say "no package index reachable; using $(dirname "$last")"
    dirname "$last"
    exit 0
  fi
  say "cannot reach Debian's source index (see $apt_dir/update.log)"
  exit 1
fi

emver=$(emcc -dumpversion 2>/dev/null || emcc --version | head -1 | grep -o '[0-9][0-9.]*' | head -1)
recipe=$(sha256sum "$0" "$here/sdl2-sources.txt" | sha256sum | cut -c1-8)
key="em${emver}-sqlite3_${version[sqlite3]}-sdl2_${version[libsdl2]}-ttf_${version[libsdl2-ttf]}-ft_${version[freetype]}-img_${version[libsdl2-image]}-${recipe}"
prefix=$cache_root/$key
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

# One build of a given key at a time (two clones on one machine wait for each other).
exec 8>"$cache_root/.lock-$key"
flock 8
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

say "building into $prefix (once per machine)"
work=$prefix.work
rm -rf "$work" "$prefix"
trap 'rm -rf "$work"; [ -f "$prefix/.complete" ] || rm -rf "$prefix"' EXIT
mkdir -p "$work/src" "$prefix/include/SDL2" "$prefix/lib"
cd "$work/src"
for p in "${packages[@]}"; do
  apt-get "${apt_opts[@]}" source -qq --download-only "$p=${version[$p]}" >/dev/null
  dpkg-source --no-check -x "$(ls "${p}_"*.dsc | head -1)" "$p" >/dev/null
done

cflags=(-O2 -DNDEBUG)
# Compiles each file of a list (paths relative to the source folder $1) into objects under $2.
compile_all() {
  local src=$1 out=$2
  shift 2
  mkdir -p "$out"
  printf '%s\n' "$@" | xargs -P "$jobs" -I{} sh -c \
    'o="$0/$(echo "{}" | tr / _).o"; emcc "$@" -c "{}" -o "$o" || { echo "failed: {}" >&2; exit 255; }' \
    "$out" "${cflags[@]}" "${extra[@]}" || return 1
}

# ---- SQLite: the amalgamation, made by its own build ----
t0=$SECONDS
(
  cd sqlite3
  mkdir -p amal && cd amal
  ../configure --disable-tcl >configure.log 2>&1 || { cat configure.log >&2; exit 1; }
  make -j "$jobs" sqlite3.c >make.log 2>&1 || { tail -20 make.log >&2; exit 1; }
)
extra=(-DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_OMIT_WAL -DSQLITE_DQS=0)
emcc "${cflags[@]}" "${extra[@]}" -c sqlite3/amal/sqlite3.c -o "$work/sqlite3.o"
emar rcs "$prefix/lib/libsqlite3.a" "$work/sqlite3.o"
cp sqlite3/amal/sqlite3.h "$prefix/include/"
say "sqlite ${version[sqlite3]}: $((SECONDS - t0)) s"

# ---- SDL2: its own emscripten configuration header, with the WebGL context (through emscripten's
# EGL) that the game's GL device draws on, without SDL's own GL renderer (the game has its own) ----
t0=$SECONDS
cfg=libsdl2/include/SDL_config_emscripten.h
sed -i -e 's|^#define SDL_VIDEO_RENDER_OGL_ES2 1|/* no SDL GL renderer */|' \
  -e 's|^#define SDL_LOADSO_DLOPEN 1|#define SDL_LOADSO_DISABLED 1|' "$cfg"
mapfile -t sdl_files < <(cd libsdl2 && while read -r pattern; do
  case "$pattern" in ''|'#'*) continue ;; esac
  ls $pattern
done <"$here/sdl2-sources.txt")
extra=(-Iinclude)
(cd libsdl2 && compile_all . "$work/sdl2" "${sdl_files[@]}")
emar rcs "$prefix/lib/libSDL2.a" "$work"/sdl2/*.o
cp libsdl2/include/*.h "$prefix/include/SDL2/"
say "SDL2 ${version[libsdl2]}: $((SECONDS - t0)) s (${#sdl_files[@]} files)"

# ---- FreeType: the modules a TrueType font needs ----
t0=$SECONDS
mkdir -p "$work/ftconfig/freetype/config"
cat >"$work/ftconfig/freetype/config/ftmodule.h" <<'EOF'
FT_USE_MODULE( FT_Module_Class, autofit_module_class )
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, psnames_module_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
EOF
extra=(-I"$work/ftconfig" -Iinclude -DFT2_BUILD_LIBRARY)
(cd freetype && compile_all . "$work/ft" src/base/ftsystem.c src/base/ftinit.c src/base/ftdebug.c src/base/ftbase.c \
  src/base/ftbbox.c src/base/ftbitmap.c src/base/ftglyph.c src/base/ftsynth.c src/base/ftstroke.c src/base/ftmm.c \
  src/autofit/autofit.c src/truetype/truetype.c src/sfnt/sfnt.c src/smooth/smooth.c src/psnames/psnames.c \
  src/gzip/ftgzip.c)
emar rcs "$prefix/lib/libfreetype.a" "$work"/ft/*.o
say "FreeType ${version[freetype]}: $((SECONDS - t0)) s"

# ---- SDL2_ttf (no HarfBuzz) and SDL2_image (PNG and JPEG through its bundled stb_image, miniz and
# tiny_jpeg) ----
t0=$SECONDS
extra=(-I"$prefix/include/SDL2" -I"$work/ftconfig" -Ifreetype/include)
compile_all . "$work/ttf" libsdl2-ttf/SDL_ttf.c
emar rcs "$prefix/lib/libSDL2_ttf.a" "$work"/ttf/*.o
cp libsdl2-ttf/SDL_ttf.h "$prefix/include/SDL2/"
extra=(-I"$prefix/include/SDL2" -DLOAD_PNG -DLOAD_JPG -DUSE_STBIMAGE -DSDL_IMAGE_SAVE_PNG=1 -DSDL_IMAGE_SAVE_JPG=1)
compile_all . "$work/img" libsdl2-image/IMG.c libsdl2-image/IMG_png.c libsdl2-image/IMG_jpg.c libsdl2-image/IMG_stb.c
emar rcs "$prefix/lib/libSDL2_image.a" "$work"/img/*.o
cp libsdl2-image/SDL_image.h "$prefix/include/SDL2/"
say "SDL2_ttf ${version[libsdl2-ttf]}, SDL2_image ${version[libsdl2-image]}: $((SECONDS - t0)) s"

printf '%s\n' "${packages[@]/%/}" | while read -r p; do echo "$p ${version[$p]}"; done >"$prefix/VERSIONS"
rm -rf "$work"
touch "$prefix/.complete"
echo "$prefix"
